#include "import/name_table.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "fontdb/glyph_names.h"
#include "foundation/bytes.h"
#include "foundation/failure.h"

namespace vm {
namespace {

using NodeHandle = Handle<NameTreeNode>;

/// The resource's slot after the last entry of a table.
constexpr uint16_t kKeywordTableEnd = 0xFFFF;
/// The registry's code for a table stack that overflows or runs dry.
constexpr int kTableStackError = 12;

/// The NUL-ended key that follows a node's head, which must have been reached just now.
const char* KeyOf(const NameTreeNode* head) {
    return reinterpret_cast<const char*>(head) + kNameTreeNodeSize;
}

/// Orders `name` against a node's key as the bytes compare, unsigned, a shorter key first. The
/// key is read up to where the two differ, so that it needs no measuring first.
int CompareKeys(std::string_view name, const char* key) {
    for (size_t i = 0; i < name.size(); ++i) {
        const auto a = static_cast<unsigned char>(name[i]);
        const auto b = static_cast<unsigned char>(key[i]);
        if (b == 0) return 1;  // the key ends first
        if (a != b) return a < b ? -1 : 1;
    }
    return key[name.size()] == 0 ? 0 : -1;
}

MemHandle NewNode(std::string_view name, int16_t value) {
    const auto size = static_cast<uint32_t>(kNameTreeNodeSize + name.size() + 1);
    const MemHandle node = NewHandleClear(size);
    uint8_t* data = DerefHandle(node);
    const NameTreeNode head{1, value, {}, {}, kEvenHeight};
    std::memcpy(data, &head, kNameTreeNodeSize);
    std::memcpy(data + kNameTreeNodeSize, name.data(), name.size());
    return node;
}

// AVL insertion. No step allocates, so the nodes stay where they are while it runs.
struct Inserted {
    MemHandle root;
    bool grown;
};

/// The left side of `root` is two higher than its right.
MemHandle RebalanceLeft(MemHandle root) {
    const NodeHandle r(root);
    const NodeHandle l(r->left);
    if (l->balance == kLeftHigher) {
        r->left = l->right;
        l->right = root;
        r->balance = kEvenHeight;
        l->balance = kEvenHeight;
        return l.raw();
    }
    const NodeHandle lr(l->right);
    l->right = lr->left;
    r->left = lr->right;
    lr->left = l.raw();
    lr->right = root;
    r->balance = lr->balance == kLeftHigher ? kRightHigher : kEvenHeight;
    l->balance = lr->balance == kRightHigher ? kLeftHigher : kEvenHeight;
    lr->balance = kEvenHeight;
    return lr.raw();
}

/// The mirror image of RebalanceLeft.
MemHandle RebalanceRight(MemHandle root) {
    const NodeHandle r(root);
    const NodeHandle rt(r->right);
    if (rt->balance == kRightHigher) {
        r->right = rt->left;
        rt->left = root;
        r->balance = kEvenHeight;
        rt->balance = kEvenHeight;
        return rt.raw();
    }
    const NodeHandle rl(rt->left);
    rt->left = rl->right;
    r->right = rl->left;
    rl->right = rt.raw();
    rl->left = root;
    r->balance = rl->balance == kRightHigher ? kLeftHigher : kEvenHeight;
    rt->balance = rl->balance == kLeftHigher ? kRightHigher : kEvenHeight;
    rl->balance = kEvenHeight;
    return rl.raw();
}

Inserted Insert(MemHandle root, MemHandle node, std::string_view key, MemHandle& existing) {
    if (!root) return {node, true};
    // Nodes stay where they are while the insertion runs, so each is reached once.
    NameTreeNode* head = NodeHandle(root).get();
    const int order = CompareKeys(key, KeyOf(head));
    if (order == 0) {
        existing = root;
        return {root, false};
    }
    if (order < 0) {
        const Inserted below = Insert(head->left, node, key, existing);
        head->left = below.root;
        if (!below.grown) return {root, false};
        if (head->balance == kRightHigher) {
            head->balance = kEvenHeight;
            return {root, false};
        }
        if (head->balance == kEvenHeight) {
            head->balance = kLeftHigher;
            return {root, true};
        }
        return {RebalanceLeft(root), false};
    }
    const Inserted below = Insert(head->right, node, key, existing);
    head->right = below.root;
    if (!below.grown) return {root, false};
    if (head->balance == kLeftHigher) {
        head->balance = kEvenHeight;
        return {root, false};
    }
    if (head->balance == kEvenHeight) {
        head->balance = kRightHigher;
        return {root, true};
    }
    return {RebalanceRight(root), false};
}

void FreeTree(MemHandle node) {
    if (!node) return;
    const MemHandle left = NodeHandle(node)->left;
    const MemHandle right = NodeHandle(node)->right;
    FreeTree(left);
    FreeTree(right);
    DisposeHandle(node);
}

/// A name of NameTable::addAll as its node holds it: the first number given for the key, and
/// how often the key came.
struct DistinctName {
    std::string_view name;
    /// The name up to its first NUL.
    std::string_view key;
    int16_t value;
    uint16_t count;
};

/// A tree that is freed unless released, while the rest of a tree is still being built.
class TreeUnderConstruction {
public:
    explicit TreeUnderConstruction(MemHandle root) : root_(root) {}
    TreeUnderConstruction(const TreeUnderConstruction&) = delete;
    TreeUnderConstruction& operator=(const TreeUnderConstruction&) = delete;
    ~TreeUnderConstruction() { FreeTree(root_); }
    MemHandle release() { return std::exchange(root_, {}); }

private:
    MemHandle root_;
};

struct BuiltTree {
    MemHandle root;
    int height;
};

/// A balanced tree of names in key order: the middle name at the root, each half below it. The
/// left half is the larger one when they differ, so no node is ever right-higher.
BuiltTree BuildBalancedTree(std::span<const DistinctName> names) {
    if (names.empty()) return {{}, 0};
    const size_t middle = names.size() / 2;
    const BuiltTree leftTree = BuildBalancedTree(names.first(middle));
    TreeUnderConstruction left(leftTree.root);
    const BuiltTree rightTree = BuildBalancedTree(names.subspan(middle + 1));
    TreeUnderConstruction right(rightTree.root);
    const int leftHeight = leftTree.height;
    const int rightHeight = rightTree.height;
    const DistinctName& name = names[middle];
    const MemHandle node = NewNode(name.name, name.value);
    NameTreeNode* head = NodeHandle(node).get();
    head->count = name.count;
    head->left = left.release();
    head->right = right.release();
    head->balance = leftHeight > rightHeight ? kLeftHigher : kEvenHeight;
    return {node, std::max(leftHeight, rightHeight) + 1};
}

struct Registry {
    std::array<NameTable, kNameTableCount> tables;
    int current = static_cast<int>(NameTableId::Empty);
    std::vector<int> saved;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

bool IsTableId(int id) { return id >= 0 && static_cast<size_t>(id) < kNameTableCount; }

}  // namespace

std::string_view NodeKey(MemHandle node) {
    return reinterpret_cast<const char*>(DerefHandle(node) + kNameTreeNodeSize);
}

NameTable::NameTable(NameTable&& other) noexcept : root_(std::exchange(other.root_, {})) {}

NameTable& NameTable::operator=(NameTable&& other) noexcept {
    if (this != &other) {
        clear();
        root_ = std::exchange(other.root_, {});
    }
    return *this;
}

NameTable::Added NameTable::add(std::string_view name, int16_t value) {
    const MemHandle node = NewNode(name, value);
    MemHandle existing;
    root_ = Insert(root_, node, NodeKey(node), existing).root;
    if (!existing) return {node, true};
    DisposeHandle(node);
    ++NodeHandle(existing)->count;
    return {existing, false};
}

void NameTable::addAll(std::span<const NamedValue> names) {
    if (root_) {
        for (const NamedValue& name : names) add(name.name, name.value);
        return;
    }
    // A node's key ends at its first NUL; views compare their bytes unsigned, shorter first, as
    // the keys of the tree do. The sort is stable, so a key's first name leads its run and
    // gives the number, as it would have been added first.
    std::vector<DistinctName> sorted;
    sorted.reserve(names.size());
    for (const NamedValue& name : names)
        sorted.push_back({name.name, name.name.substr(0, name.name.find('\0')), name.value, 1});
    std::ranges::stable_sort(sorted, {}, &DistinctName::key);
    std::vector<DistinctName> distinct;
    distinct.reserve(sorted.size());
    for (const DistinctName& name : sorted) {
        if (!distinct.empty() && distinct.back().key == name.key)
            ++distinct.back().count;
        else
            distinct.push_back(name);
    }
    root_ = BuildBalancedTree(distinct).root;
}

int32_t NameTable::lookup(std::string_view name) const {
    // Nothing here allocates, so each node is reached once and read in place.
    MemHandle node = root_;
    while (node) {
        const NameTreeNode* head = NodeHandle(node).get();
        const int order = CompareKeys(name, KeyOf(head));
        if (order == 0) return head->value;
        node = order < 0 ? head->left : head->right;
    }
    return kNameAbsent;
}

void NameTable::clear() { FreeTree(std::exchange(root_, {})); }

NameTable MakeGlyphNameTable(FontHandle font) {
    NameTable table;
    const std::vector<NameResult> names = GetGlyphNames(font);
    for (uint32_t code = 0; code < names.size(); ++code)
        if (names[code].origin == NameOrigin::Stored)
            table.add(names[code].text, static_cast<int16_t>(code));
    return table;
}

void SelectNameTable(int id) {
    if (IsTableId(id)) TheRegistry().current = id;
}

int CurrentNameTable() { return TheRegistry().current; }

void PushNameTable() {
    Registry& registry = TheRegistry();
    if (registry.saved.size() >= kMaxSavedNameTables) Failure(InterpreterError(kTableStackError));
    registry.saved.push_back(registry.current);
}

void PopNameTable() {
    Registry& registry = TheRegistry();
    if (registry.saved.empty()) Failure(InterpreterError(kTableStackError));
    registry.current = registry.saved.back();
    registry.saved.pop_back();
}

void ResetNameTableStack() { TheRegistry().saved.clear(); }

int32_t LookupTableName(std::string_view name) {
    const Registry& registry = TheRegistry();
    return registry.tables[static_cast<size_t>(registry.current)].lookup(name);
}

NameTable::Added AddTableName(std::string_view name, int id, int16_t value) {
    if (!IsTableId(id)) return {};
    return TheRegistry().tables[static_cast<size_t>(id)].add(name, value);
}

void FreeNameTable(int id) {
    if (IsTableId(id)) TheRegistry().tables[static_cast<size_t>(id)].clear();
}

bool IsNameTableEmpty(int id) {
    return !IsTableId(id) || TheRegistry().tables[static_cast<size_t>(id)].empty();
}

void FillKeywordTables(std::span<const uint8_t> resource) {
    ByteReader in(resource, Message::InvalidEpsFilterCommand);
    if (in.remaining() < 2) Failure(Message::NoEpsFilterResources);
    const uint16_t count = in.u16();
    if (count == 0) Failure(Message::NoEpsFilterResources);
    const int last = static_cast<int>(NameTableId::LastKeywordTable);
    for (int table = 0; table < count && table <= last; ++table) {
        for (uint16_t slot = in.u16(); slot != kKeywordTableEnd; slot = in.u16()) {
            std::string name;
            for (uint8_t c = in.u8(); c != 0; c = in.u8()) name.push_back(static_cast<char>(c));
            in.require(!name.empty());
            AddTableName(name, table, static_cast<int16_t>(slot));
        }
    }
}

}  // namespace vm
