// The font window's dialogs: Character Information, Font Attributes, More Font Attributes and
// Generate Fonts.
#include "resources/dialogs/font_dialog_ids.h"
#include "resources/dialogs/template_sources.h"

namespace vm::resources {
namespace {

// Widths here are the sizes given to edits and lists, and the line counts those given to
// multi-line edits. kNumberWidth is also the default width of Field.
constexpr int16_t kNumberWidth = 7;
constexpr int16_t kNameWidth = 32;
constexpr int16_t kListWidth = 26;
constexpr int16_t kNoticeLines = 3;
constexpr int16_t kValueLines = 2;
constexpr int16_t kHelpWidth = 44;

// The right-hand column of each dialog here: OK, Cancel, then any further buttons, then a stretch.
// The extra nodes are taken by value so that they can be moved into the column; with no argument
// the column has just the two buttons. The labels carry no ampersand, so these buttons claim no
// access letter of their own.
DialogNode OkCancel(std::vector<DialogNode> more = {}) {
    std::vector<DialogNode> column{Button(kDialogOk, "OK", ButtonRole::Default),
                                   Button(kDialogCancel, "Cancel", ButtonRole::Cancel)};
    for (DialogNode& node : more) column.push_back(std::move(node));
    // The stretch has to come after the extra buttons, so that they stay directly below Cancel.
    column.push_back(Stretch());
    return Column(std::move(column));
}

// A label and its edit in one row, with the spare width between them. Without a width the edit
// gets kNumberWidth, which suits numbers; names pass kNameWidth.
DialogNode Field(std::string label, ControlId id, int16_t width = kNumberWidth) {
    return Row({Label(std::move(label)), Stretch(), Edit(id, width)});
}

}  // namespace

// The name field is 32 wide, while the width and the Unicode value use the default of 7.
DialogTemplate CharInfoDialogTemplate() {
    using namespace char_info_items;
    return {kCharInfoDialog, "Character Information",
            Row({Column({Field("&Name:", kName, kNameWidth), Field("&Width:", kWidth),
                         Field("&Unicode:", kUnicode)}),
                 OkCancel()})};
}

// The groups are built as separate nodes first and then arranged by the return statement: names
// and buttons on top, the four columns of settings below. Moving a group means changing only that
// last expression.
DialogTemplate FontAttributesDialogTemplate() {
    using namespace attribute_items;
    DialogNode names = Column({
        Field("&Family name:", kFamilyName, kNameWidth),
        Field("F&ull name:", kFullName, kNameWidth),
        Label("&Notice:"),
        MultiLineEdit(kNotice, kNameWidth + 12, kNoticeLines),
    });
    // The order of the fields here is the order on screen and differs from the order of the ids:
    // the italic angle, id 14, comes after the two underline fields, 15 and 16.
    DialogNode metrics = Group("Metrics", {
                                              Field("&Ascent:", kAscent),
                                              Field("&Descent:", kDescent),
                                              Field("&Leading:", kLeading),
                                              Field("Underline &position:", kUnderlinePosition),
                                              Field("Underline &width:", kUnderlineWidth),
                                              Field("Italic an&gle:", kItalicAngle),
                                          });
    DialogNode weight = Group("Weight", {Field("W&eight:", kWeight), DropDownList(kWeightName)});
    DialogNode charSet =
        Group("Character set", {Field("&Character set:", kCharSet), DropDownList(kCharSetName)});
    // The labels must follow the order of the ids, because a button's position in the range is all
    // that ties it to its family: Script is kFirstFamily + 4, which is 24. The last button uses
    // kLastFamily directly, and that equals kFirstFamily + 5 only while the range spans six ids.
    // Fixed pitch shares the group but is an independent check box.
    DialogNode family = Group("Windows font type", {
                                                       RadioButton(kFirstFamily, "Dontcare"),
                                                       RadioButton(kFirstFamily + 1, "&Roman"),
                                                       RadioButton(kFirstFamily + 2, "&Swiss"),
                                                       RadioButton(kFirstFamily + 3, "&Modern"),
                                                       RadioButton(kFirstFamily + 4, "Scrip&t"),
                                                       RadioButton(kLastFamily, "Decorat&ive"),
                                                       CheckBox(kFixedPitch, "Fi&xed pitch"),
                                                   });
    DialogNode style = Group("Style", {
                                          CheckBox(kItalic, "Itali&c"),
                                          CheckBox(kUnderline, "Underl&ine"),
                                          CheckBox(kStrikeout, "Stri&keout"),
                                          CheckBox(kAutohint, "Auto&hint"),
                                          CheckBox(kUseFlex, "Use f&lex"),
                                      });
    return {kFontAttributesDialog, "Font Attributes",
            Column({Row({names, OkCancel({Button(kMore, "&More...")})}),
                    Row({metrics, Column({weight, charSet, Stretch()}), family, style})})};
}

// Hints and dropout prevention stand at the left, the three lists with their value fields in the
// middle, the buttons at the right, and the help lines run below them all.
DialogTemplate MoreFontAttributesDialogTemplate() {
    using namespace more_items;
    DialogNode hints = Group("TrueType hints",
                             {
                                 CheckBox(kStraightHints, "Apply &vertical and horizontal hints"),
                                 CheckBox(kDiagonalHints, "Apply di&agonal hints"),
                                 CheckBox(kConfineToEm, "&Confine screen characters to em-square"),
                             });
    DialogNode dropout = Group("Dropout prevention", {RadioButton(kDropoutNone, "&None"),
                                                      RadioButton(kDropoutStandard, "&Standard"),
                                                      RadioButton(kDropoutMore, "M&ore")});
    // Each of the three lists is followed by its own value field. The name table's value gets a
    // two-line edit as wide as its list, 26; the other two get a single-line edit of 7 + 4 = 11
    // beside the list.
    DialogNode values = Column({
        Label("Na&me table:"),
        DropDownList(kNameList, kListWidth),
        MultiLineEdit(kNameValue, kListWidth, kValueLines),
        Label("TrueType &parameters:"),
        Row({DropDownList(kOS2List, kListWidth), Edit(kOS2Value, kNumberWidth + 4)}),
        Label("TrueType e&xtra:"),
        Row({DropDownList(kExtraList, kListWidth), Edit(kExtraValue, kNumberWidth + 4)}),
    });
    std::vector<DialogNode> help;
    // Unlike the other labels here, these carry an id, so that their text can be addressed one
    // line at a time. The 44 spaces give each label the length of a full line while it has nothing
    // to say.
    for (ControlId line = kFirstHelpLine; line <= kLastHelpLine; ++line)
        help.push_back(Label(std::string(kHelpWidth, ' '), line));
    // The braces around hints, dropout and values copy those nodes; the help vector is moved, as
    // it is not needed again.
    return {
        kMoreFontAttributesDialog, "More Font Attributes",
        Column({Row({Column({hints, dropout}), values, OkCancel({Button(kDefaults, "&Defaults")})}),
                Group(" Help", std::move(help))})};
}

DialogTemplate GenerateFontsDialogTemplate() {
    using namespace generate_items;
    // The labels of four spaces indent the Windows and Unix forms, to show that they belong to the
    // Type 1 box above them. The unique id gets a width of 9 instead of the default 7.
    DialogNode formats =
        Group("Formats", {
                             CheckBox(kType1, "&PostScript Type 1"),
                             Row({Label("    "), CheckBox(kWindowsForm, "&Windows format")}),
                             Row({Label("    "), CheckBox(kUnixForm, "&Unix format")}),
                             Field("Unique PS &ID:", kUniqueId, 9),
                             CheckBox(kTrueType, "Windows &TrueType"),
                             CheckBox(kEps, "&Encapsulated PostScript"),
                             CheckBox(kFon, "Windows &FON "),
                         });
    // The radio buttons choose between changed and selected characters, while regenerating and
    // adjusting are switched independently. The sizes field builds its row by hand, since Field
    // has no place for the unit after the edit.
    DialogNode bitmaps =
        Group("Bitmaps", {
                             CheckBox(kRegenerateBitmaps, "&Regenerate bitmaps"),
                             Row({Label("&Sizes:"), Edit(kSizes, 18), Label("points")}),
                             RadioButton(kChangedChars, "&Changed characters"),
                             RadioButton(kSelectedChars, "Se&lected characters"),
                             CheckBox(kAdjustBitmaps, "&Adjust bitmaps to match outlines"),
                         });
    return {kGenerateFontsDialog, "Generate Fonts", Row({Column({formats, bitmaps}), OkCancel()})};
}

}  // namespace vm::resources
