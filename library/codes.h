#pragma once

#include <cstdint>

namespace brantle {

/// What the operator program can ask of the engine. The answer comes in `EngAck`.
enum class EngineRequest : uint32_t {
  // Posted through `callEngine`.
  StartOutput = 1,
  StopOutput = 2,
  Measure = 8,
  CloseEngine = 32,
  NewDrive = 128,
  Heartbeat = 256,
  SetMixer = 4096,

  // Posted by the export of the same name.
  GetTargetShockPulseSpectrum = 0x8000,
  TransmitShockPulse = 0x8001,
  ComputeOutputShockPulseTimeSeries = 0x8002,
  ComputeOutputShockPulseSpectrum = 0x8004,
  ComputeReceivedShockPulseSpectrum1 = 0x8005,
  ComputeReceivedShockPulseSpectrum2 = 0x8006,
  StuffSine = 0x8007,
  resetCaptureDevice = 0x8008,
  DisableSystemDefaultSound = 0x8009,
  EnableSystemDefaultSound = 0x800A,
  TransmitFirstPulse = 0x800B,
};

/// The codes of `callEngine` that act at once on the caller's array.
enum class ViewCode : uint32_t {
  AttachMultTable = 4,
  DetachMultTable = 16,
  ReadEngineStatus = 64,  ///< Stores `EngineStatus`, 0 or 1, in element 0.
  AttachStats = 1024,     ///< First copies the array into `Stats`, `EngAck` included.
  DetachStats = 2048,     ///< Afterwards copies `Stats` into the array.
  AttachInputSpectrum = 8192,
  DetachInputSpectrum = 0x4000,
  AttachTgtTs = 0x8011,
  AttachTgtSp = 0x8012,
  AttachRcvTs1 = 0x8013,
  AttachRcvTs2 = 0x8014,
  AttachRcvSp1 = 0x8015,
  AttachRcvSp2 = 0x8016,
  AttachOutTs = 0x8017,
  AttachOutSp = 0x8018,
  DetachTgtTs = 0x8019,
  DetachTgtSp = 0x801A,
  DetachRcvTs1 = 0x801B,
  DetachRcvTs2 = 0x801C,
  DetachRcvSp1 = 0x801D,
  DetachRcvSp2 = 0x801E,
  DetachOutTs = 0x801F,
  DetachOutSp = 0x8020,
  AttachEq = 0x8021,
  DetachEq = 0x8022,
};

}  // namespace brantle
