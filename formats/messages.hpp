// SPDX-License-Identifier: MIT
#pragma once

// The messages of the file commands (batch, sheet, riser) in the program's
// two languages. They are made in English where the fault is found; this
// catalogue gives each its Chinese form, for the calculation sheet and the
// web page, which are Chinese throughout, and for orifice-calc in a Chinese
// locale. A message the catalogue does not know stays as it is, English,
// never garbled.

#include <cstdio>
#include <string>
#include <string_view>

namespace orifice::formats {

enum class Language { English, Chinese };

// Chinese for a locale name that begins with "zh" (zh_CN.UTF-8, zh_TW,
// zh), English for any other, the empty name and "C" included.
Language LanguageOfLocale(std::string_view name) noexcept;

// The language of the messages the process writes: LC_ALL, else
// LC_MESSAGES, else LANG, the first that is set and not empty.
Language LanguageOfEnvironment() noexcept;

// How the file commands write their messages on the error stream: in which
// language, and whether each begins with the program's name (the command
// line's do; the web page shows them under its own heading).
struct MessageStyle {
  Language language = Language::English;
  bool programName = true;
};
void SetMessageStyle(MessageStyle style) noexcept;
MessageStyle CurrentMessageStyle() noexcept;

// An English message of the file commands in `language`: itself in
// English; in Chinese its catalogue form, with the figures, names and
// quoted texts in it kept as they are, or itself when the catalogue has no
// form for it. Can throw only std::bad_alloc.
std::string Localized(std::string_view english, Language language);

// Writes one message line to `err` in the current style:
// "orifice-calc: NAME: what" in English, "orifice-calc：NAME：what" in
// Chinese (without "orifice-calc" when the style leaves the name out);
// without NAME when `inputName` is empty. Does not throw: a message that
// cannot be translated for want of memory goes out in English.
void WriteMessage(std::FILE* err, std::string_view inputName, std::string_view english) noexcept;

}  // namespace orifice::formats
