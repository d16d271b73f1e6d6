#pragma once
// Asks for a password on the terminal without showing what is typed.
#include <QString>
#include <optional>

namespace albryn::cli {

// Whether standard input is a terminal a person can type into.
bool InputIsTerminal();

// Shows prompt on standard error and reads one line from standard input with echo off; nothing
// when the input ended first.
std::optional<QString> PromptPassword(const QString& prompt);

}  // namespace albryn::cli
