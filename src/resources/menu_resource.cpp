/*
 * Describes the application's menus and shortcut keys as constant tables and turns them into the
 * menu bar structure on request. Each command row carries the menu and item number where it
 * belongs, and BuildMenu sorts the rows of one menu into slots by that number, turns gaps into
 * separators and nests the Import and Expert menus. AppMenuBar runs it for each menu of the bar
 * and returns a fresh specification, while the command and accelerator tables are handed out as
 * views of static data. Shortcut texts and accelerators are separate data and have to be changed
 * together.
 */
#include "resources/menu_resource.h"

#include <array>
#include <string>

namespace vm {
namespace {

using enum CommandId;
using enum MenuId;

// Row order follows the command ids, not the menus: OpenOutlineChar is the sixth row but item 3 of
// File. A pair of menu and item may occur only once, because BuildMenu keeps just the last row it
// meets for a slot. The part of a text after \t is display only; the key itself is bound in
// kAccelerators.
constexpr std::array kCommands = std::to_array<CommandEntry>({
    {NewFont, "&New font...\t^N", File, 1},
    {OpenFont, "&Open font...\t^O", File, 2},
    {Save, "&Save\t^S", File, 8},
    {SaveAs, "Save &as...", File, 9},
    {Revert, "&Revert", File, 10},
    {OpenOutlineChar, "Open outline c&har\t^H", File, 3},
    {OpenMetrics, "Open &metrics\t^K", File, 5},
    {OpenBitmapChar, "Open &bitmap char\t^J", File, 4},
    {GenerateFonts, "&Generate fonts...", File, 12},
    {Print, "&Print...\t^P", File, 14},
    {PrinterSetup, "Printer se&tup...", File, 13},
    {Exit, "E&xit\tAlt+F4", File, 16},
    {Undo, "&Undo\t^Z", Edit, 1},
    {Redo, "&Redo\t^Y", Edit, 2},
    {Cut, "Cu&t\t^X", Edit, 4},
    {Copy, "&Copy\t^C", Edit, 5},
    {Paste, "&Paste\t^V", Edit, 6},
    {Delete, "&Delete\tDel", Edit, 7},
    {Duplicate, "Dup&licate\t^D", Edit, 9},
    {SelectAll, "&Select all\t^A", Edit, 10},
    {GetPart, "&Get part\t^G", Edit, 11},
    {FontAttributes, "&Font attributes...", Edit, 13},
    {CharInfo, "Char &info...\t^I", Edit, 14},
    {ClearKerningPairs, "Clear &kerning pairs", Edit, 15},
    {Enlarge, "&Enlarge\t^E", View, 1},
    {Fit, "&Fit\t^T", View, 2},
    {Reduce, "&Reduce\t^R", View, 3},
    {DisplayControl, "&Display control...", View, 5},
    {NextChar, "&Next char\t^2", View, 7},
    {PreviousChar, "&Previous char\t^1", View, 8},
    {NextKernPair, "Ne&xt kern pair\t^7", View, 9},
    {PreviousKernPair, "Pre&vious kern pair\t^6", View, 10},
    {Clockwise, "&Clockwise", Path, 1},
    {Counterclockwise, "Counterclock&wise", Path, 2},
    {BringToFront, "Bring to &front\t^F", Path, 4},
    {SendToBack, "Send to &back\t^B", Path, 5},
    {BringForward, "Bring f&orward", Path, 6},
    {SendBackward, "Send b&ackward", Path, 7},
    {TraceBackground, "&Trace background...", Path, 9},
    {CorrectPathDirection, "Correct &path direction", Path, 10},
    {Location, "&Location...\t^L", Point, 1},
    {TangentPoint, "&Tangent point\t^3", Point, 3},
    {CornerPoint, "&Corner point\t^4", Point, 4},
    {CurvePoint, "Cur&ve point\t^5", Point, 5},
    {MergePoint, "&Merge point\t^M", Point, 7},
    {SetBasepoint, "&Set basepoint", Point, 8},
    {ShowPoints, "Show &points", Point, 10},
    {SnapToGuides, "&Snap to guides", Special, 1},
    {Autosnap, "&Autosnap\t^U", Special, 2},
    {SetWidth, "Set &width...", Special, 4},
    {Scale, "Sca&le...", Special, 5},
    {Rotate, "&Rotate...", Special, 6},
    {Skew, "S&kew...", Special, 7},
    {Move, "&Move...", Special, 8},
    {Flip, "&Flip...", Special, 9},
    {RemoveOverlap, "Remove &overlap", Special, 11},
    {ExpandStroke, "&Expand stroke...", Special, 12},
    {DecomposeComposite, "&Decompose composite", Special, 13},
    {ChangeWeight, "&Change weight...", Special, 14},
    {InterpolateSetup, "Interpolate &setup...", Expert, 4},
    {Interpolate, "&Interpolate", Expert, 5},
    {HintingSetup, "&Hinting setup...", Expert, 7},
    {Tile, "&Tile\tShift+F5", Window, 1},
    {Cascade, "&Cascade\tShift+F4", Window, 2},
    {ArrangeIcons, "Arrange &icons", Window, 3},
    {CloseAll, "Close &all", Window, 4},
    {HelpIndex, "&Index...\tF1", Help, 1},
    {TopicSearch, "&Topic search...\tShift+F1", Help, 2},
    {UsingHelp, "&Using Vellumetrica help", Help, 3},
    {About, "&About Vellumetrica...", Help, 4},
    {ImportKerning, "Import &kerning...", Import, 1},
    {ImportEps, "Import &EPS...", Import, 2},
    {ImportBmp, "Import &BMP...", Import, 3},
});
// Catches a command added to only one of the two places. It compares counts alone, so rows in the
// wrong order still compile.
static_assert(kCommands.size() == kLastCommandId);

/// The titles of the menus, by MenuId.
constexpr std::array<std::string_view, 10> kMenuTitles{
    "&File",    "&Edit",   "&View", "&Path",   "&Point",
    "&Special", "&Window", "&Help", "E&xpert", "&Import",
};

/// The menu bar's menus, left to right; Expert and Import sit inside Special and File.
constexpr std::array kBarMenus{File, Edit, View, Path, Point, Special, Window, Help};

// Undo, Redo, Cut, Copy and Paste have two rows each, and their menu texts show only the Ctrl and
// letter form: Cut reads ^X but also answers to Shift+Delete. A combination of key and modifiers
// stands here once, so check the whole table before adding one.
const std::array kAccelerators = std::to_array<Accelerator>({
    {LetterKey('N'), kCtrl, CommandNumberOf(NewFont)},
    {LetterKey('O'), kCtrl, CommandNumberOf(OpenFont)},
    {LetterKey('H'), kCtrl, CommandNumberOf(OpenOutlineChar)},
    {LetterKey('J'), kCtrl, CommandNumberOf(OpenBitmapChar)},
    {LetterKey('K'), kCtrl, CommandNumberOf(OpenMetrics)},
    {LetterKey('P'), kCtrl, CommandNumberOf(Print)},
    {LetterKey('S'), kCtrl, CommandNumberOf(Save)},
    {FunctionKey(4), kAlt, CommandNumberOf(Exit)},
    {Key::Backspace, kAlt, CommandNumberOf(Undo)},
    {LetterKey('Z'), kCtrl, CommandNumberOf(Undo)},
    {Key::Backspace, kAltShift, CommandNumberOf(Redo)},
    {LetterKey('Y'), kCtrl, CommandNumberOf(Redo)},
    {Key::Delete, kShift, CommandNumberOf(Cut)},
    {LetterKey('X'), kCtrl, CommandNumberOf(Cut)},
    {Key::Insert, kCtrl, CommandNumberOf(Copy)},
    {LetterKey('C'), kCtrl, CommandNumberOf(Copy)},
    {Key::Insert, kShift, CommandNumberOf(Paste)},
    {LetterKey('V'), kCtrl, CommandNumberOf(Paste)},
    {Key::Delete, kNoModifiers, CommandNumberOf(Delete)},
    {FunctionKey(5), kShift, CommandNumberOf(Tile)},
    {FunctionKey(4), kShift, CommandNumberOf(Cascade)},
    {LetterKey('A'), kCtrl, CommandNumberOf(SelectAll)},
    {LetterKey('D'), kCtrl, CommandNumberOf(Duplicate)},
    {LetterKey('G'), kCtrl, CommandNumberOf(GetPart)},
    {LetterKey('I'), kCtrl, CommandNumberOf(CharInfo)},
    {LetterKey('E'), kCtrl, CommandNumberOf(Enlarge)},
    {LetterKey('T'), kCtrl, CommandNumberOf(Fit)},
    {LetterKey('R'), kCtrl, CommandNumberOf(Reduce)},
    {DigitKey(1), kCtrl, CommandNumberOf(PreviousChar)},
    {DigitKey(2), kCtrl, CommandNumberOf(NextChar)},
    {DigitKey(6), kCtrl, CommandNumberOf(PreviousKernPair)},
    {DigitKey(7), kCtrl, CommandNumberOf(NextKernPair)},
    {LetterKey('F'), kCtrl, CommandNumberOf(BringToFront)},
    {LetterKey('B'), kCtrl, CommandNumberOf(SendToBack)},
    {LetterKey('L'), kCtrl, CommandNumberOf(Location)},
    {DigitKey(3), kCtrl, CommandNumberOf(TangentPoint)},
    {DigitKey(4), kCtrl, CommandNumberOf(CornerPoint)},
    {DigitKey(5), kCtrl, CommandNumberOf(CurvePoint)},
    {LetterKey('M'), kCtrl, CommandNumberOf(MergePoint)},
    {LetterKey('U'), kCtrl, CommandNumberOf(Autosnap)},
    {FunctionKey(1), kNoModifiers, CommandNumberOf(HelpIndex)},
    {FunctionKey(1), kShift, CommandNumberOf(TopicSearch)},
});

// Copies the table's text into an owned string, so the finished entry no longer depends on the
// table.
MenuEntry CommandItem(const CommandEntry& entry) {
    return {MenuEntry::Kind::Command, CommandNumberOf(entry.id), std::string(entry.text), {}};
}

MenuEntry Separator() { return {MenuEntry::Kind::Separator, 0, {}, {}}; }

// Starts a menu with its title and no entries; BuildMenu fills it. The title is found by the
// enum's value, so kMenuTitles must keep the order of MenuId.
MenuEntry Submenu(MenuId menu) {
    return {MenuEntry::Kind::Submenu, 0, std::string(kMenuTitles[static_cast<size_t>(menu)]), {}};
}

/// The entries of one menu: its commands by item number, a separator wherever the numbers
/// skip, and the menus it holds.
MenuEntry BuildMenu(MenuId menu) {
    MenuEntry result = Submenu(menu);
    // Slots 0 to 16 are indexed directly by item number; slot 0 stays empty because items count
    // from 1. The highest item in use is 16, Exit in File, so a higher number needs a larger array
    // first.
    std::array<const CommandEntry*, 17> byItem{};
    for (const CommandEntry& entry : kCommands)
        if (entry.menu == menu) byItem[entry.item] = &entry;
    bool gap = false;
    for (size_t item = 1; item < byItem.size(); ++item) {
        if (byItem[item] == nullptr) {
            // A gap counts only once the menu has an entry. Expert begins at item 4, and its empty
            // slots 1 to 3 therefore give no leading separator, while the empty slot 6 puts one
            // before item 7.
            gap = !result.entries.empty();
            continue;
        }
        const bool afterSeparator =
            !result.entries.empty() && result.entries.back().kind == MenuEntry::Kind::Separator;
        // The separator waits for the next command, so unused numbers at the end of a menu add
        // none. In File, slots 6 and 7 are empty, but the Import block has already ended in a
        // separator and Save gets no second one.
        if (gap && !afterSeparator) result.entries.push_back(Separator());
        gap = false;
        result.entries.push_back(CommandItem(*byItem[item]));
        // Import is a menu of its own, hung in after item 5 without an item number. The recursion
        // ends there, since none of the nesting branches applies to Import.
        if (menu == File && byItem[item]->id == OpenMetrics) {
            result.entries.push_back(Separator());
            result.entries.push_back(BuildMenu(Import));
            result.entries.push_back(Separator());
        }
    }
    if (menu == Special) {
        result.entries.push_back(Separator());
        result.entries.push_back(BuildMenu(Expert));
    }
    if (menu == Window) {
        result.entries.push_back(Separator());
        result.entries.push_back({MenuEntry::Kind::WindowList, 0, {}, {}});
    }
    return result;
}

}  // namespace

std::span<const CommandEntry> CommandTable() { return kCommands; }

// Builds the whole structure anew on each call, so a caller may change its copy without touching
// the tables.
MenuBarSpec AppMenuBar() {
    MenuBarSpec spec;
    for (MenuId menu : kBarMenus) spec.menus.push_back(BuildMenu(menu));
    spec.firstWindowCommand = kFirstWindowListId;
    return spec;
}

std::span<const Accelerator> AppAccelerators() { return kAccelerators; }

}  // namespace vm
