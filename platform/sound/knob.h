#pragma once

#include <alsa/asoundlib.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sound {

using CardHandle = std::shared_ptr<snd_ctl_t>;

/// "plughw:CARD=PCH,DEV=0" and "plughw:1,0" have their controls at "hw:PCH" and "hw:1". A name
/// without a card, such as "default", has them under the same name.
std::string ControlsName(const std::string& device);

/// The controls of the card behind a device, reporting their changes; null when it has none.
CardHandle OpenCardOf(const std::string& device);

/// One of a card's own volumes or switches, all its channels together. For the layer's own use.
class Knob {
 public:
  /// Nothing when the card has no such control that we may set.
  static std::optional<Knob> Find(const CardHandle& card, const std::string& name);

  /// From 0 to 1 over its travel. A switch is on at 1.
  double Position() const;
  bool SetPosition(double position);

  /// As a factor on the signal, as near as the knob can get. One that does not tell its decibels
  /// is taken to attenuate only, as a sound server's does.
  double Gain() const;
  bool SetGain(double gain);

  /// Whether it is no longer where we left it.
  bool Moved() const { return Read() != left_at_; }
  /// Whether another program has moved it since this was last asked.
  bool TakeChange();

  /// With the name of its card.
  const std::string& Name() const { return name_; }
  /// How it was found, as text that `AssumeFound` takes in a later run.
  std::string Found() const;
  /// Does nothing when `text` does not fit this knob.
  void AssumeFound(const std::string& text);
  /// Puts it back as it was found, unless we never set it.
  void GiveBack();

 private:
  using Values = std::vector<long>;  ///< One for each channel; empty when it cannot be read.

  Knob() = default;
  Values Read() const;
  long FirstValue() const;
  bool Write(const Values& values);

  CardHandle card_;
  std::string name_;
  std::shared_ptr<snd_ctl_elem_id_t> id_;
  unsigned channels_ = 0;
  long lowest_ = 0;
  long highest_ = 1;
  Values found_, left_at_, last_seen_;
  bool taken_ = false;
};

}  // namespace sound
