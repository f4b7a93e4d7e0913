/*
 * Plays the Point Location, picture and composite dialogs by script and checks what they do to the
 * character. The tests open them through GetInfoCmd, which picks the dialog from the current item
 * and the selection, or calls the given opener for character info. Edits to a point reach the
 * plane while the dialog is still open, so scripts look at the points between keystrokes.
 * Cancelling or failing puts the plane back from a snapshot, after which old element handles must
 * not be used. The dialogs show y upwards, while the font stores it downwards, so signs differ
 * between the two.
 */
#include "outlinewin/edit/location_dialogs.h"
#include "outlinewin/edit/get_info_command.h"
#include "outlinewin/edit/point_location_dialog.h"

#include "edit_fixture.h"
#include "fontdb/serialized_char.h"
#include "resources/dialogs/location_dialog_ids.h"

namespace vm {
namespace {

using namespace testing;

using namespace point_location_items;
using testing::AddPathAt;
using testing::ElementShape;
using testing::SelectElement;
using testing::SelectPoints;
using testing::Shapes;

class LocationDialogsTest : public testing::EditTest {
protected:
    /// Opens Point Location on the point through Get Info, as the window does.
    void OpenOn(MemHandle path, int16_t index, ScriptedDialogBackend::Script script) {
        EditTarget target = Edit();
        // Get Info opens Point Location for a single selected point, so any earlier selection has
        // to go first. With two points selected it would call the opener instead.
        DeselectAllFlags(target, foreground);
        SelectPoints(path, {index});
        current = {path, index};
        // The script is queued before the command because the dialog runs to its end inside
        // GetInfoCmd.
        dialogs.then(std::move(script));
        GetInfoCmd(target, [this](FontHandle, CharHandle) { ++charInfoOpened; });
        EXPECT_TRUE(dialogs.allScriptsRun());
    }
    std::vector<uint8_t> Bytes(CharHandle ch) { return SerializeChar(ch); }

    /// What the window passes, with the canvas of the test.
    EditTarget Edit() {
        EditTarget target = Target();
        target.canvas = canvas;
        return target;
    }

    void GetInfo(const CharInfoOpener& charInfo) {
        EditTarget target = Edit();
        GetInfoCmd(target, charInfo);
    }

    // The order is left, top, right, bottom. The default is wide enough not to limit the values
    // typed in these tests; the clamping test sets a narrower one.
    FontRect canvas{-8000, -8000, 8000, 8000};
    int charInfoOpened = 0;
};

TEST_F(LocationDialogsTest, PrevAndNextWalkThePointsAndPaths) {
    const MemHandle open = AddPathAt(foreground, ElementKind::OpenPath, {0, 10, 20});
    OpenOn(open, 2, [](ScriptedDialog& d) {
        EXPECT_EQ(d.control(kPointNumber).text, "3/3");
        EXPECT_EQ(d.control(kPathNumber).text, "1/1");
        d.click(kNext);
        // An open path doesn't wrap from its last point to its first, and there is no other path
        // to go on to, so Next stays where it is.
        EXPECT_EQ(d.control(kPointNumber).text, "3/3") << "the end of the only open path";
        d.click(kPrev);
        EXPECT_EQ(d.control(kPointX).text, "10");
        d.click(kDialogOk);
    });
    EXPECT_EQ(current.point, 1);

    const MemHandle closed = AddPathAt(foreground, ElementKind::ClosedPath, {100, 110});
    OpenOn(closed, 1, [](ScriptedDialog& d) {
        EXPECT_EQ(d.control(kPathNumber).text, "2/2");
        // Point 1 is the last of the closed path, so Next leaves it and lands on the first point
        // of path 1. Prev then goes back to the last point of the closed path, at x = 110.
        d.click(kNext);
        EXPECT_EQ(d.control(kPathNumber).text, "1/2") << "on to the next path, wrapping";
        EXPECT_EQ(d.control(kPointX).text, "0");
        d.click(kPrev);
        EXPECT_EQ(d.control(kPointX).text, "110");
        d.click(kDialogOk);
    });
    EXPECT_EQ(current.element, closed);
    // Walking moves the selection along with the current point, so points passed on the way don't
    // stay selected.
    EXPECT_EQ(CountSelectedItems(foreground), 1);

    const MemHandle other = AddPathAt(background, ElementKind::ClosedPath, {5});
    MemHandle found;
    EXPECT_FALSE(NextPathElement(background, other, found)) << "no other path";
    EXPECT_FALSE(NextPathElement(foreground, other, found)) << "not in the plane";
    AddImage(foreground, 8, 8);
    // The image now lies last in the plane. Going back from the first path wraps round and must
    // skip it to reach the closed path.
    EXPECT_TRUE(PrevPathElement(foreground, open, found));
    EXPECT_EQ(found, closed);
}

TEST_F(LocationDialogsTest, EditsGoInAtOnceWithinTheCanvasAndCancelTakesThemBack) {
    canvas = {-500, -1000, 1500, 300};
    const MemHandle path = AddPathAt(foreground, ElementKind::ClosedPath, {0, 10, 20, 30});
    // The serialized plane is kept so that after Cancel the whole content can be compared,
    // including both points that the script edits.
    const std::vector<uint8_t> before = Bytes(foreground);
    OpenOn(path, 1, [&](ScriptedDialog& d) {
        d.type(kPointX, "99999");
        // The value is clamped to the right edge of the canvas, 1500, and is in the path before
        // any button is pressed.
        EXPECT_EQ(PathPoints(path)[1].pos.x, 1500);
        d.type(kPointY, "400");
        EXPECT_EQ(PathPoints(path)[1].pos.y, -400) << "up in the dialog is negative y";
        d.type(kInX, "12");
        // The arm was on the point until its x became 12 while the point is at 1500, so the box
        // clears itself.
        EXPECT_EQ(d.control(kInOnPoint).check, CheckState::Clear);
        d.type(kOutY, "x");
        EXPECT_EQ(host.messages.size(), 1u) << "a field that is no number is refused";
        d.click(kNext);
        d.type(kPointX, "-7");
        d.click(kDialogCancel);
    });
    // Next was clicked between the edits, so Cancel has to take back changes to two points and not
    // just to the one on show.
    EXPECT_EQ(Bytes(foreground), before);
    const UndoOps ops = GetCharUndoOps(foreground);
    EXPECT_EQ(ops.undo, UndoKind::None);
    EXPECT_EQ(ops.redo, UndoKind::None) << "a cancelled dialog leaves nothing to redo";
    EXPECT_FALSE(current.element) << "the restored plane holds other elements";

    // The path is looked up again by index, since the handle from before the cancelled dialog no
    // longer names an element of the plane.
    OpenOn(CharElement(foreground, 0), 2, [](ScriptedDialog& d) {
        d.type(kPointX, "25");
        d.click(kDialogOk);
    });
    EXPECT_EQ(PathPoints(CharElement(foreground, 0))[2].pos.x, 25);
    EXPECT_EQ(GetCharUndoOps(foreground).undo, UndoKind::SetInfo);
}

TEST_F(LocationDialogsTest, OriginStartsAClosedPathButNotAnOpenOneInTheMiddle) {
    const MemHandle closed = AddPathAt(foreground, ElementKind::ClosedPath, {0, 10, 20, 30, 40});
    OpenOn(closed, 3, [](ScriptedDialog& d) {
        d.click(kOrigin);
        EXPECT_EQ(d.control(kOrigin).check, CheckState::Checked);
        EXPECT_EQ(d.control(kPointNumber).text, "1/5");
        d.click(kOrigin);
        EXPECT_EQ(d.control(kOrigin).check, CheckState::Checked) << "cannot be turned off";
        d.click(kDialogOk);
    });
    // Making index 3 the origin rotates the closed path without changing its direction: 0, 10, 20,
    // 30, 40 becomes 30, 40, 0, 10, 20. The current point follows to index 0.
    EXPECT_EQ(testing::PointXs(closed), (std::vector<int16_t>{30, 40, 0, 10, 20}));
    EXPECT_EQ(current.point, 0);

    const MemHandle open = AddPathAt(foreground, ElementKind::OpenPath, {0, 10, 20});
    OpenOn(open, 1, [](ScriptedDialog& d) {
        d.click(kOrigin);
        // An inner point of an open path can't become its start without breaking the path, so the
        // box stays clear and the order is unchanged.
        EXPECT_EQ(d.control(kOrigin).check, CheckState::Clear);
        d.click(kDialogOk);
    });
    EXPECT_EQ(testing::PointXs(open), (std::vector<int16_t>{0, 10, 20}));
    OpenOn(open, 2, [](ScriptedDialog& d) {
        d.click(kOrigin);
        EXPECT_EQ(d.control(kPointNumber).text, "1/3");
        d.click(kDialogOk);
    });
    // The last point of an open path can become its origin by reversing the path, so 0, 10, 20
    // turns into 20, 10, 0.
    EXPECT_EQ(testing::PointXs(open), (std::vector<int16_t>{20, 10, 0}));
}

TEST_F(LocationDialogsTest, OnPointRetractsAndGivesTheArmBack) {
    const MemHandle path = AddPathAt(foreground, ElementKind::ClosedPath, {0, 100, 200});
    PathPoints(path)[1].out = {130, -40};
    OpenOn(path, 1, [&](ScriptedDialog& d) {
        EXPECT_EQ(d.control(kOutOnPoint).check, CheckState::Clear);
        EXPECT_EQ(d.control(kInOnPoint).check, CheckState::Checked);
        d.click(kOutOnPoint);
        // A retracted arm has the same coordinates as its point, here (100, 0). The dialog
        // remembers where it was, so a second click brings back (130, -40).
        EXPECT_EQ(PathPoints(path)[1].out, (FontPoint{100, 0}));
        EXPECT_EQ(d.control(kOutX).text, "100");
        d.click(kOutOnPoint);
        EXPECT_EQ(d.control(kOutOnPoint).check, CheckState::Clear);
        EXPECT_EQ(PathPoints(path)[1].out, (FontPoint{130, -40}));
        EXPECT_EQ(d.control(kOutY).text, "40");
        // The in arm lay on the point when the dialog opened, so there is no earlier position to
        // return to and the box stays checked.
        d.click(kInOnPoint);
        EXPECT_EQ(d.control(kInOnPoint).check, CheckState::Checked) << "nothing to give back";
        d.click(kDialogOk);
    });
}

TEST_F(LocationDialogsTest, GetInfoChoosesTheDialogByTheCurrentItem) {
    const MemHandle path = AddPathAt(foreground, ElementKind::ClosedPath, {0, 100, 200});
    // The current item names one point, but two are selected, so Get Info goes to character info.
    // With no current item, further down, it does the same.
    SelectPoints(path, {0, 1});
    current = {path, 0};
    GetInfo([this](FontHandle, CharHandle plane) {
        EXPECT_EQ(plane, foreground);
        ++charInfoOpened;
    });
    EXPECT_EQ(charInfoOpened, 1) << "two selected points";
    current = {};
    GetInfo([this](FontHandle, CharHandle) { ++charInfoOpened; });
    EXPECT_EQ(charInfoOpened, 2);

    const MemHandle image = AddImage(foreground, 8, 8);
    // With y turned round, the top of -50 is shown as 50 and the bottom of 5 as -5.
    Handle<ImageElement>(image)->placement = {10, -50, 60, 5};
    current = {image, -1};
    dialogs.then([](ScriptedDialog& d) {
        using namespace picture_location_items;
        EXPECT_EQ(d.control(kTop).text, "50");
        EXPECT_EQ(d.control(kBottom).text, "-5");
        d.type(kTop, "80");
        // 40000 lies beyond 32767, the largest signed 16-bit number. OK refuses it and leaves the
        // dialog open, so the script can type 70 instead.
        d.type(kRight, "40000");
        d.click(kDialogOk);
        EXPECT_FALSE(d.ended()) << "a coordinate that would wrap is refused";
        d.type(kRight, "70");
        d.click(kDialogOk);
    });
    GetInfo({});
    // Typing 80 for the top stores -80; the left and bottom edges, which were not typed, keep
    // their values.
    EXPECT_EQ(Handle<ImageElement>(image)->placement, (FontRect{10, -80, 70, 5}));
    EXPECT_EQ(GetCharUndoOps(foreground).undo, UndoKind::SetInfo);
}

TEST_F(LocationDialogsTest, CompositeInfoRefusesAPartOfItsOwnCharacter) {
    NewChar(font, 'B');
    // The code of 'B' is 66 and its vertical offset of -20 shows as 20. Typing a new horizontal
    // offset alone must leave the vertical one in place.
    const MemHandle part = AddPart(foreground, 'B', 30, -20);
    current = {part, -1};
    dialogs.then([](ScriptedDialog& d) {
        using namespace composite_items;
        EXPECT_EQ(d.control(kCode).text, "66");
        EXPECT_EQ(d.control(kHorizontal).text, "30");
        EXPECT_EQ(d.control(kVertical).text, "20");
        d.type(kHorizontal, "45");
        d.click(kDialogOk);
    });
    GetInfo({});
    const AffineMatrix m = LoadElementMatrix<PartElement>(part);
    EXPECT_EQ(TransformPointRounded(m, {0, 0}), (IntPoint{45, -20}));

    const std::vector<uint8_t> before = Bytes(foreground);
    // The first edit left an undo step. It is dropped here so that the checks for None below speak
    // for the refused edit alone.
    FreeCharUndo(foreground);
    dialogs.then([](ScriptedDialog& d) {
        // 65 is 'A', the code of the foreground character itself, so accepting it would make the
        // character a part of itself.
        d.type(composite_items::kCode, "65");
        d.click(kDialogOk);
    });
    EXPECT_EQ(testing::FailureOf([&] { GetInfo({}); }), Message::CannotDoOperation);
    EXPECT_EQ(Bytes(foreground), before);
    EXPECT_EQ(GetCharUndoOps(foreground).undo, UndoKind::None);
    EXPECT_EQ(GetCharUndoOps(foreground).redo, UndoKind::None);
    // The refused edit ends like a cancelled one: the content is restored and no current item is
    // left pointing at a replaced element.
    EXPECT_FALSE(current.element);
}

}  // namespace
}  // namespace vm
