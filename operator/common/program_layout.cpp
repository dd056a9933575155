/*
 * Turns the item list of a program file into the fields of a TestProgram and back, with one
 * description of the layout for both directions. WithItems reads and ItemsOf writes; both go
 * through Bind, which passes the direction, the list and a shared success flag to the function for
 * the kind of test. That function takes rows in file order, so the order and widths of its calls
 * are the file layout itself. Within a row, each bound place pairs a field with a codec.
 * BindSystem also serves a vibration system on its own.
 */
#include "operator/common/program_layout.h"

#include <algorithm>
#include <span>

#include "operator/common/item_binding.h"
#include "operator/common/item_codecs.h"
#include "operator/common/notes.h"

namespace quorvel {
namespace {

using namespace codec;
using Flow = ItemBinding::Flow;

constexpr size_t kBreakPointItems = 3;
constexpr size_t kNarrowGraphItems = 10;
constexpr size_t kWideGraphItems = 17;
constexpr size_t kSecondSwitchItem = 6;
constexpr size_t kThirdSwitchItem = 7;

// A text other than "In" reads as metric, so "mm" is written but not insisted on; an item that is
// not text does not fit.
constexpr Codec<Units> kUnits{
    [](const Value& item) {
      return When(item.IsText(), item == "In" ? Units::kEnglish : Units::kMetric);
    },
    [](const Units& units) -> Value { return units == Units::kEnglish ? "In" : "mm"; }};

/// Only "N" and "I" tell a reader that the last five items of the vibration system follow.
constexpr Codec<bool> kPolarity{
    [](const Value& item) { return When(item == "N" || item == "I", item == "I"); },
    kLetter<'I', 'N'>.encode};

template <class Enum>
Value AsCodeText(const Enum& field) {
  return AsCode(field).Text();
}

constexpr Codec<SineReset> kSineReset{
    [](const Value& item) {
      using enum SineReset;
      // A bare number is turned down before the choice is looked up, even if its code would be a
      // valid one.
      return item.IsText() ? kChoice<kNone, kUp, kDown>.decode(item) : std::nullopt;
    },
    AsCodeText};

constexpr Codec<Resolution> kResolution{
    kChoice<Resolution::k2Hz, Resolution::kFine, Resolution::k6Hz, Resolution::k10Hz>.decode,
    AsCodeText};

/// A text in this place is the shaker's name, in a file with one parameter too few.
constexpr Codec<Schedule> kSchedule{
    [](const Value& item) {
      using enum Schedule;
      return item.IsText() ? std::nullopt : kChoice<kNone, kTimed, kSweepCycles>.decode(item);
    },
    AsCode};

constexpr Codec<SweepStart> kSweepStart{
    kChoice<SweepStart::kDown, SweepStart::kUp, SweepStart::kDemoRequest>.decode,
    [](const SweepStart& start) {
      // A direction is written as a Boolean, true for up; a demo request is neither direction and
      // goes out as its code.
      return start == SweepStart::kDemoRequest ? AsCode(start) : Value(start == SweepStart::kUp);
    }};

/// A program that gives none dwells for five minutes; one that gives 0 does not dwell.
constexpr Codec<double> kResonanceDwellTime{
    [](const Value& item) { return item.IsEmpty() ? std::optional(5.0) : kNumber.decode(item); },
    AsItIs};

constexpr Codec<std::string> kNotes{
    [](const Value& item) { return When(item.IsText(), UnfoldNotes(item.Text())); },
    [](const std::string& notes) -> Value { return FoldNotes(notes); }};

constexpr auto kLayout = kChoice<GraphLayout::kDual, GraphLayout::kSingle>;

// Breakpoints beyond kSavedBreakPoints are not part of the file: reading leaves them as they were,
// and writing passes them over.
void BindBreakPoints(ItemBinding& file, BreakPointTable& table) {
  for (BreakPoint& point : std::span(table).first(kSavedBreakPoints)) {
    const ItemBinding item = file.Take(kBreakPointItems);
    item(0, point.frequency, kSingle);
    item(1, point.slope, kSingle);
    item(2, point.level, kSingle);
  }
}

void BindGraphs(ItemBinding& file, TestProgram& program, Graph first, Graph last,
                size_t items = kNarrowGraphItems) {
  // Both ends are included, hence the 1: kSineProgramGraph to kSineLowerGraph gives the four graph
  // rows of a sine file.
  for (GraphSettings& graph : std::span(program.graphs).subspan(first, last - first + 1)) {
    const ItemBinding item = file.Take(items);
    item(0, graph.x_from, kDouble);
    item(1, graph.x_to, kDouble);
    item(2, graph.plotted_from, kDouble);
    item(3, graph.plotted_to, kDouble);
    item(4, graph.level_from, kDouble);
    item(5, graph.show_reference, kOneOrZero);
    item(kSecondSwitchItem, graph.show_alarm_or_velocity, kOneOrZero);
    item(kThirdSwitchItem, graph.show_abort_or_displacement, kOneOrZero);
    item(8, graph.trace1, kDataSource);
    item(9, graph.trace2, kDataSource);
    // A narrow row ends here, so reading one leaves the height, width and force switch of the
    // graph untouched.
    if (items == kNarrowGraphItems) continue;
    item(10, graph.height, kDouble);
    item(11, graph.width, kDouble);
    for (const size_t spare : {12, 13, 14, 15}) item.Spare(spare, kDouble);
    item(16, graph.show_force, kOneOrZero);
  }
}

// last_mode bounds the control codes that fit: kResonanceDwell in sine, kExtremal in random and
// shock.
template <ControlMode last_mode>
void BindChannels(ItemBinding& file, TestProgram& program) {
  for (InputChannel& channel : program.channels) {
    const ItemBinding item = file.Take(3);
    item(0, channel.sensitivity, kNumber);
    item(1, channel.alarm, kSwitch);
    item(2, channel.abort, kSwitch);
  }
  file.Take(1)(0, program.control, kCodeUpTo<last_mode>);
}

/// The first two rows of the settings, in random and shock.
void BindLimits(ItemBinding& file, ProgramSettings& settings, size_t row_length) {
  // Rows are three items long in random and four in shock. The fourth is bound to nothing, but
  // must be taken to keep the next row in step.
  const ItemBinding alarm = file.Take(row_length);
  alarm(0, settings.alarm_offset, kNumber);
  alarm(1, settings.alarm_high, kSwitch);
  alarm(2, settings.alarm_low, kSwitch);
  const ItemBinding abort = file.Take(row_length);
  abort(0, settings.abort_offset, kNumber);
  abort(1, settings.abort_high, kSwitch);
  abort(2, settings.abort_low, kSwitch);
}

void BindSystem(const ItemBinding& item, VibrationSystem& system) {
  item(0, system.name, kQuoted);
  item(1, system.payload_weight, kQuotedNumber);
  item(2, system.armature_weight, kQuotedNumber);
  item(3, system.max_random_force, kQuotedNumber);
  item(4, system.max_displacement, kQuotedNumber);
  item(5, system.units, kUnits);
  item(6, system.clip_or_kurtosis, kQuotedNumber);
  item(7, system.abort_on_limit, kLetter<'T', 'F'>);
  item(8, system.max_sine_force, kQuotedNumber);
  item(9, system.max_velocity, kQuotedNumber);
  item(kShockForceItem, system.max_shock_force, kQuotedNumber);
  item(kPolarityItem, system.polarity_inverted, kPolarity);
  // In a sine file this place carries the schedule instead: WithItems copies it out before
  // binding, and ItemsOf writes it over the letter afterwards.
  item(kShapingItem, system.kurtosis_control, kLetter<'K', 'C'>);
  item(13, system.sine_reset, kSineReset);
  item(14, system.spare[0], kQuoted);
  item(15, system.spare[1], kQuoted);
}

void BindSystemAndLabels(ItemBinding& file, TestProgram& program) {
  BindSystem(file.Take(kSystemItems), program.system);
  const ItemBinding item = file.Take(3);
  item(0, program.name, kText);
  item(1, program.date, kText);
  item(2, program.memo, kNotes);
}

void BindForce(ItemBinding& file, ForceLimit& force) {
  const ItemBinding item = file.Take(2);
  item(0, force.on, kStrictFlag);
  item(1, force.limit, kSingle);
}

// The binding comes by value because each Take moves its position on. The calls must stay in file
// order: a row added, dropped or resized shifts all items after it, and LayoutOf must then change
// too.
void BindRandom(ItemBinding file, TestProgram& program) {
  BindBreakPoints(file, program.break_points);
  BindGraphs(file, program, kRandomProgramGraph, kRandomBigGraph);
  BindChannels<ControlMode::kExtremal>(file, program);

  BindLimits(file, program.settings, 3);
  const ItemBinding detection = file.Take(3);
  detection(0, program.settings.detect_bandwidth, kNumber);
  detection(1, program.settings.log_bandwidth, kFlag);

  RunParameters& run = program.parameters;
  const ItemBinding item = file.Take(17);
  item(0, run.pretest_level, kNumber);
  item(1, run.pretest_hold, kFlag);
  item(2, run.external_start, kSwitch);
  item(kRunTimeItem, run.run_time, kText);
  item(4, run.cycling, kFlag);
  item(kOnTimeItem, run.on_time, kText);
  item(kOffTimeItem, run.off_time, kText);
  item(7, run.graph_layout, kLayout);
  item(8, run.averaging_weight, kNumberText);
  item(9, run.resolution, kResolution);
  item(10, run.demo_request, kSwitch);
  item(kAlarmsItem, run.alarms_on, kSwitch);
  item(12, run.reference_grms, kNumber);
  item(15, run.full_bandwidth, kSwitch);
  item(kScheduleItem, run.schedule, kSchedule);

  BindSystemAndLabels(file, program);
  BindForce(file, program.random_force);
}

void BindSineSettings(ItemBinding& file, ProgramSettings& settings) {
  using enum SwpMode;
  using enum SwpRateUnit;
  // Only five of these 4 + 12 items are bound, but the full widths must be taken for the run
  // parameters to begin at item 219.
  const ItemBinding resonance = file.Take(4);
  resonance(0, settings.resonance_q, kNumber);
  resonance(3, settings.resonance_dwell_minutes, kResonanceDwellTime);
  const ItemBinding sweep = file.Take(12);
  sweep(0, settings.sweep_mode, kChoice<kLog, kLinear, kStepBreakPoint, kStep1Hz, kCalibrate>);
  sweep(1, settings.sweep_rate, kNumber);
  sweep(2, settings.sweep_rate_unit,
        kChoice<kRate, kInverseRate, kCyclesPerMinute, kMinutesPerCycle, kSeconds, kMinutes>);
}

void BindSine(ItemBinding file, TestProgram& program) {
  BindBreakPoints(file, program.break_points);
  BindGraphs(file, program, kSineProgramGraph, kSineLowerGraph);
  BindChannels<ControlMode::kResonanceDwell>(file, program);
  BindSineSettings(file, program.settings);

  RunParameters& run = program.parameters;
  // As wide as in random, but with other fields: items 5 and 6, the on and off times there, are
  // the sweep and servo switches here.
  const ItemBinding item = file.Take(17);
  item(1, run.trip_sensitivity, kNumber);
  item(2, run.external_start, kSwitch);
  item(kRunTimeItem, run.run_time, kText);
  item(4, run.channel_panel, kFlag);
  item(5, run.sweep_on, kFlag);
  item(6, run.servo_on, kFlag);
  item(7, run.graph_layout, kLayout);
  item(9, run.auto_sweep_start, kNotFalse);
  item(10, run.sweep_start, kSweepStart);
  item(11, run.single_sweep, kFlag);
  item(13, run.sweep_cycles, kNumber);
  item(14, run.servo_speed, kNumber);
  item(kScheduleItem, run.schedule, kSchedule);

  BindSystemAndLabels(file, program);
  BindForce(file, program.sine_force);
  // Binds the same graphs a second time. On reading the later row wins, so the wide copy replaces
  // what the narrow one gave; on writing, both copies get the same values.
  BindGraphs(file, program, kSineProgramGraph, kSineLowerGraph, kWideGraphItems);
}

void BindPulse(const ItemBinding& item, ShockPulse& pulse) {
  item(0, pulse.shape, kCodeUpTo<PulseShape::kShockSpectrum>);
  item(1, pulse.peak, kSingle);
  item(2, pulse.duration, kSingle);
  item(3, pulse.pre_post, kCodeUpTo<PrePostOpt::kMilStd810>);
  item(4, pulse.time_domain, kOneOrZero);
  item(5, pulse.polarity_a, kNotZero);
  item(6, pulse.long_frame, kOneOrZero);
  for (const size_t spare : {7, 8, 9, 10}) item.Spare(spare, kSingle);
}

void BindShock(ItemBinding file, TestProgram& program) {
  using enum PulseTrigger;
  BindPulse(file.Take(11), program.pulse);
  BindGraphs(file, program, kShockTimeGraph, kShockResponseGraph);
  BindChannels<ControlMode::kExtremal>(file, program);

  BindLimits(file, program.settings, 4);
  const ItemBinding detection = file.Take(4);
  detection(0, program.settings.detect_time, kNumber);
  detection(1, program.settings.detect_in_percent, kFlag);
  file.Take(4)(0, program.settings.control_cutoff, kNumber);

  RunParameters& run = program.parameters;
  // One item shorter than in the other kinds, as there is no schedule place: 67 + 16 = 83, where
  // the system begins.
  const ItemBinding item = file.Take(16);
  item(0, run.equalisation_level, kNumberText);
  item(1, run.manual_equalisation, kFlag);
  item(2, run.pulse_trigger, kChoice<kManual, kExternal, kAutomatic>);
  item(4, run.channel_panel, kFlag);
  item(5, run.total_pulses, kCountText);
  item(6, run.total_time, kText);
  item(7, run.repetition_seconds, kNumber);
  item(8, run.hold_after_equalisation, kSwitch);
  item(9, run.end_by_count, kFlag);
  item(10, run.demo_request, kSwitch);
  item(kAlarmsItem, run.alarms_on, kSwitch);

  BindSystemAndLabels(file, program);
}

/// Whether every item fitted its field.
bool Bind(TestKind kind, Items& items, Flow flow, TestProgram& program,
          std::optional<Value>* misfit = nullptr) {
  bool fits = true;
  const ItemBinding file(items, flow, fits, misfit);
  switch (kind) {
    case TestKind::kRandom: BindRandom(file, program); break;
    case TestKind::kSine: BindSine(file, program); break;
    case TestKind::kShock: BindShock(file, program); break;
  }
  return fits;
}

}  // namespace

// These numbers must agree with the rows that the Bind functions take. In random, 212 + 17 run
// parameters = 229, and 16 system items, 3 labels and 2 force items lead to 250. In sine, 219 + 17
// = 236, the same 21 items lead to 257, and four wide graph rows of 17 fill the rest up to 325.
ProgramLayout LayoutOf(TestKind kind) {
  if (kind == TestKind::kRandom) return {.parameters = 212, .system = 229, .size = 250};
  if (kind == TestKind::kSine) return {.parameters = 219, .system = 236, .size = 325};
  return {.parameters = 67, .system = 83, .size = 102};
}

Items ItemsOf(TestKind kind, TestProgram program) {
  const ProgramLayout layout = LayoutOf(kind);
  // Starting from the items as read preserves places that no field is bound to, such as 13 and 14
  // of the random run parameters. The three layouts differ in size, so the size tells them apart.
  Items items = std::move(program.as_read.items);
  // Items of another kind of test lie in other places.
  if (items.size() != layout.size) items = Items(layout.size);
  Bind(kind, items, Flow::kFieldsToItems, program);
  // Must follow Bind, which has just written the kurtosis letter to this place, item 236 + 12 =
  // 248.
  if (kind == TestKind::kSine) {
    items[layout.system + kShapingItem] = AsCodeText(program.parameters.schedule);
  }
  return items;
}

// The items must already have the full length of the layout, as they are indexed before anything
// is bound. The program is taken by value, so one left half filled by an item that does not fit is
// simply dropped.
std::optional<TestProgram> WithItems(TestKind kind, TestProgram program, Items items,
                                     std::optional<Value>* misfit) {
  const ProgramLayout layout = LayoutOf(kind);
  const Value& schedule = items[layout.system + kShapingItem];
  // A schedule given here overrides the one among the run parameters, so it must be copied before
  // Bind. It goes over as a number because kSchedule turns texts down: a text "1" at item 248
  // becomes the number 1 at item 219 + 16 = 235.
  if (kind == TestKind::kSine && schedule != "") {
    items[layout.parameters + kScheduleItem] = schedule.Number();
  }
  if (!Bind(kind, items, Flow::kItemsToFields, program, misfit)) return std::nullopt;
  // Kept so that ItemsOf can write the unbound places back; moved only now because Bind still
  // needed the list.
  program.as_read.items = std::move(items);
  return program;
}

Items ItemsOf(VibrationSystem system) {
  Items items(kSystemItems);
  bool fits = true;
  BindSystem({items, Flow::kFieldsToItems, fits}, system);
  return items;
}

// Begins with a default system, whereas WithItems lays the items over the program it is given.
std::optional<VibrationSystem> SystemOf(Items items, std::optional<Value>* misfit) {
  VibrationSystem system;
  bool fits = true;
  BindSystem({items, Flow::kItemsToFields, fits, misfit}, system);
  return When(fits, system);
}

// The list must already be 325 items long, as the wide rows begin at 257, 274, 291 and 308. The
// last seven items of each wide row are left as they are. Run this before WithItems, where the
// wide rows are bound last and override the narrow ones.
void WidenSineGraphs(Items& items) {
  auto narrow = items.begin() + kSavedBreakPoints * kBreakPointItems;
  auto wide = items.begin() + LayoutOf(TestKind::kSine).WideGraphs();
  for (int graph = kSineProgramGraph; graph <= kSineLowerGraph; ++graph) {
    std::copy_n(narrow, kNarrowGraphItems, wide);
    // In such files a run graph shows velocity or displacement, not both.
    if (graph != kSineProgramGraph && wide[kSecondSwitchItem] == 1 && wide[kThirdSwitchItem] == 1) {
      // Displacement stays on. Changing the wide copy alone is enough, since its value is the one
      // that lasts.
      wide[kSecondSwitchItem] = 0;
    }
    narrow += kNarrowGraphItems;
    wide += kWideGraphItems;
  }
}

}  // namespace quorvel
