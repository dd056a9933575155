/*
 * Joins a serial port to a simulated interface unit, so that tests can send a command and read its
 * answer.
 */
#pragma once

#include <gmock/gmock.h>

#include <optional>
#include <string>

#include "platform/serial/port.h"
#include "tests/rig/interface_unit.h"
#include "tests/support/eventually.h"

/// A port with the rig's interface unit at its other end.
class Line : public testing::Test {
 protected:
  void Connect(rig::UnitSettings settings = {}) {
    // Replaces an earlier unit, so a test may connect again. The unit must be plugged in before
    // the port opens.
    unit.emplace(std::move(settings));
    unit->PlugInto(2);
    ASSERT_FALSE(port.Open(2));
  }

  std::string Receive(size_t characters) {
    std::string text;
    // Answers arrive in pieces, so they are gathered until enough is there; the result can be
    // longer than asked for.
    EXPECT_TRUE(support::Eventually([&] { return (text += port.Read()).size() >= characters; }));
    return text;
  }

  std::string Ask(const std::string& command) {
    EXPECT_TRUE(port.Write(command));
    // Eight status characters and a return, so this suits commands answered with a status, not M.
    return Receive(9);
  }

  std::optional<rig::InterfaceUnit> unit;
  serial::Port port;
};
