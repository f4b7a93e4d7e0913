// Dialog texts across the toolkit's edge: code page 1252 inside, Unicode in the widgets.
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace vm {

QString DialogTextToQt(std::string_view text);
/// Characters that code page 1252 cannot hold become '?'.
std::string DialogTextFromQt(const QString& text);

}  // namespace vm
