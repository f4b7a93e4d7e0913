// Name tables: names mapped to 16-bit numbers in balanced search trees.
//
// The readers of foreign files look names up all the time: glyph names to character codes
// (the encoding of a Type 1 font, the pairs of a metrics file) and, in the artwork interpreter,
// operator names to operator slots. Each table is an AVL tree whose nodes are handles; keys
// compare byte by byte as unsigned characters, so case counts. When a name is added again, the
// first number stays and the node counts the repeat.
//
// A NameTable owns its tree and frees it when it goes, so a table made for one import cannot
// outlive it. The interpreter's keyword tables are process-wide and live in the NameTables
// registry, which also keeps the current table and a short stack of saved selections.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "fontdb/font.h"
#include "foundation/handle.h"

namespace vm {

/// The head of every node; the NUL-ended key follows it.
struct NameTreeNode {
    /// 1 when made, raised each time the same name is added again.
    uint16_t count;
    int16_t value;
    MemHandle left;
    MemHandle right;
    /// Which subtree is higher.
    uint16_t balance;
};
inline constexpr uint16_t kLeftHigher = 0;
inline constexpr uint16_t kEvenHeight = 1;
inline constexpr uint16_t kRightHigher = 2;
inline constexpr uint32_t kNameTreeNodeSize = 14;

/// LookupName's answer for a name that is not in the table.
inline constexpr int32_t kNameAbsent = -1;

/// A name and its number, for NameTable::addAll.
struct NamedValue {
    std::string_view name;
    int16_t value;
};

class NameTable {
public:
    NameTable() = default;
    NameTable(NameTable&& other) noexcept;
    NameTable& operator=(NameTable&& other) noexcept;
    NameTable(const NameTable&) = delete;
    NameTable& operator=(const NameTable&) = delete;
    ~NameTable() { clear(); }

    struct Added {
        MemHandle node;
        /// False when the name was there already (its value is unchanged).
        bool inserted;
    };
    Added add(std::string_view name, int16_t value);
    /// add() of each name in turn, with the same numbers and repeat counts. An empty table is
    /// built at once, balanced from the names in order, rather than searched and rebalanced
    /// for each.
    void addAll(std::span<const NamedValue> names);
    /// The value stored for the name, or kNameAbsent.
    int32_t lookup(std::string_view name) const;
    /// Frees every node (after its subtrees).
    void clear();

    MemHandle root() const { return root_; }
    bool empty() const { return !root_; }

private:
    MemHandle root_;
};

/// The copy of a node's key; for tests and diagnostics.
std::string_view NodeKey(MemHandle node);

/// Table 7 of the registry's numbering: every glyph name of the font (its custom names and
/// the default names of the codes) to the code; the lower code keeps a name given twice.
NameTable MakeGlyphNameTable(FontHandle font);

// --- The registry of numbered tables --------------------------------------------------------

/// The numbered tables: 0 to 5 are the interpreter's keyword tables, one per artwork dialect; 6
/// is current before any reader chooses, and holds nothing.
enum class NameTableId : uint8_t {
    FirstKeywordTable = 0,
    LastKeywordTable = 5,
    Empty = 6,
};
inline constexpr size_t kNameTableCount = 11;
/// Saved selections the stack holds.
inline constexpr size_t kMaxSavedNameTables = 20;

/// Makes table `id` current for LookupTableName. Ids outside the registry are ignored.
void SelectNameTable(int id);
int CurrentNameTable();
/// Failure(InterpreterError(12)) when kMaxSavedNameTables are saved already.
void PushNameTable();
/// Failure(InterpreterError(12)) with nothing saved; the current table then stays.
void PopNameTable();
void ResetNameTableStack();
/// The value of the name in the current table, or kNameAbsent.
int32_t LookupTableName(std::string_view name);
NameTable::Added AddTableName(std::string_view name, int id, int16_t value);
/// Frees one table of the registry.
void FreeNameTable(int id);
/// True for a table of the registry that holds no name (and for an id outside it).
bool IsNameTableEmpty(int id);

/// Fills the keyword tables from their resource form: a 16-bit table count, then per table
/// entries {16-bit slot, NUL-ended name} ended by the slot 0xFFFF. Failure(NoEpsFilterResources)
/// for no tables, Failure(InvalidEpsFilterCommand) for an empty name or a cut entry; the tables
/// filled before the fault stay.
void FillKeywordTables(std::span<const uint8_t> resource);

}  // namespace vm
