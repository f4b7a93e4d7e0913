// Radio buttons that show one of the resource pictures instead of a text.
#include "resources/dialogs/template_sources.h"
#include "resources/pictures.h"

namespace vm::resources {

DialogNode PictureChoice(ControlId id, const char* pictureName) {
    const std::optional<PictureId> picture = FindPictureByName(pictureName);
    return IconRadioButton(id, pictureName, picture ? LoadPicture(*picture) : PixelPicture{});
}

}  // namespace vm::resources
