#pragma once

// Where the engine keeps its sound devices in the settings store, which the operator program reads
// too.

namespace brantle {

inline constexpr char kDeviceKey[] = R"(HKEY_LOCAL_MACHINE\Software\Tolvane, Inc.\DSPEngine)";

/// The chosen devices, as the engine's device dialog or its first start stored them.
inline constexpr char kOutputDeviceValue[] = "OutputDevice";
inline constexpr char kInputDeviceValue[] = "InputDevice";

/// Present only while a chosen device is absent: what the engine opened in its place. The choice
/// itself stays, so that the card is used again when it returns.
inline constexpr char kOutputStandInValue[] = "OutputStandIn";
inline constexpr char kInputStandInValue[] = "InputStandIn";

}  // namespace brantle
