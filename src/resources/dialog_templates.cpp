/*
 * Builds the dialog templates once, on the first lookup, and serves them from one map keyed by id.
 * Both public functions go through Templates(), which calls each listed maker and files the result
 * under the id that the template itself carries. Nothing changes the map afterwards, so a pointer
 * handed out stays valid until the statics are destroyed at exit.
 */
#include "resources/dialog_templates.h"

#include <map>

#include "resources/dialogs/template_sources.h"

namespace vm {
namespace {

const std::map<DialogTemplateId, DialogTemplate>& Templates() {
    static const std::map<DialogTemplateId, DialogTemplate> templates = [] {
        std::map<DialogTemplateId, DialogTemplate> all;
        // A new dialog's maker has to be listed here, or FindDialogTemplate returns null for its
        // id. The order of the list is free, because the map sorts by id.
        for (DialogTemplate (*make)() : {
                 resources::HintingControlDialogTemplate,
                 resources::ProgressDialogTemplate,
                 resources::InterpolateDialogTemplate,
                 resources::InterpolateSetupDialogTemplate,
                 resources::ScaleDialogTemplate,
                 resources::FlipDialogTemplate,
                 resources::RotationDialogTemplate,
                 resources::SkewDialogTemplate,
                 resources::MovePointsDialogTemplate,
                 resources::WidthDialogTemplate,
                 resources::CharInfoDialogTemplate,
                 resources::FontAttributesDialogTemplate,
                 resources::MoreFontAttributesDialogTemplate,
                 resources::GenerateFontsDialogTemplate,
                 resources::TraceToolDialogTemplate,
                 resources::BitmapDisplayDialogTemplate,
                 resources::MetricsDisplayDialogTemplate,
                 resources::ChangeWeightDialogTemplate,
                 resources::ExpandStrokeDialogTemplate,
                 resources::LocationDialogTemplate,
                 resources::PictureLocationDialogTemplate,
                 resources::PointLocationDialogTemplate,
                 resources::CompositeInfoDialogTemplate,
                 resources::PrintSampleDialogTemplate,
                 resources::DisplayControlDialogTemplate,
                 resources::FreehandSetupDialogTemplate,
             }) {
            DialogTemplate dialog = make();
            // emplace keeps the first entry when an id repeats, so a second template with a used
            // id would be dropped without an error.
            all.emplace(dialog.id, std::move(dialog));
        }
        return all;
    }();
    return templates;
}

}  // namespace

const DialogTemplate* FindDialogTemplate(DialogTemplateId id) {
    const auto& templates = Templates();
    const auto found = templates.find(id);
    return found == templates.end() ? nullptr : &found->second;
}

std::vector<DialogTemplateId> DialogTemplateIds() {
    std::vector<DialogTemplateId> ids;
    // The map iterates in key order, which is what makes the ids ascending.
    for (const auto& [id, dialog] : Templates()) ids.push_back(id);
    return ids;
}

}  // namespace vm
