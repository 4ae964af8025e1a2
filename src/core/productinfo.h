#pragma once

#include "version.h"

// Who the program says it is, kept in one place.
namespace ProductInfo {
inline constexpr const char *Name = "Kestrand";
inline constexpr const char *Version = KESTRAND_VERSION;
inline constexpr const char *SupportAddress = "support@kestrand.org";
// The settings store's addressing: one application, one section.
inline constexpr const char *SettingsApplication = "Varnowe";
inline constexpr const char *SettingsSection = "Kestrand";
} // namespace ProductInfo
