#pragma once

// The version text the library classes report.
inline constexpr const char *kQvVersion = "2.1";
