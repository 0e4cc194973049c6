// The program's name and version, as the build gives them (the project's
// version in CMakeLists.txt is the one place they are written).
#pragma once

#include <string_view>

inline constexpr std::string_view ProgramName = "Tessera";
inline constexpr std::string_view ProgramVersion = TESSERA_VERSION;
inline constexpr std::string_view ProgramYear = "2026";
