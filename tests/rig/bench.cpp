/*
 * Joins the interface unit to the rig: its callbacks switch the rig's drive and marker, both port
 * variables start at a path that does not exist, and plugging in then attaches the unit.
 */
#include "tests/rig/bench.h"

#include <utility>

namespace rig {
namespace {

constexpr char kEmptyPort[] = "/nonexistent/com";

}  // namespace

Bench::Bench(const Shaker& shaker, const Card& card, UnitSettings settings, int port)
    : Rig(shaker, card),
      unit(Wired(std::move(settings))),
      com1_("QUORVEL_COM1", kEmptyPort),
      com2_("QUORVEL_COM2", kEmptyPort) {
  unit.PlugInto(port);
}

UnitSettings Bench::Wired(UnitSettings settings) {
  // The callbacks keep this pointer, so the bench must stay where it was built.
  settings.on_drive_connected = [this](bool connected) { SetDriveConnected(connected); };
  settings.on_filter_h = [this](bool high) { SetMarkerFilter(high); };
  return settings;
}

}  // namespace rig
