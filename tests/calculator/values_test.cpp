/*
 * Drives the four value boxes of sine and shock mode as a user would, and compares their texts,
 * units and colours. An entry counts once Enter or Tab takes it; the two quantities entered last
 * determine the other two, with green marking the latest and yellow the one before. The Frequency
 * box holds the pulse duration in shock mode. The remaining tests cover what a change of mode
 * resets, the path of the Tab key and the help panels.
 */
#include "tests/calculator/calculator_test.h"

namespace tansolv {
namespace {

using testing::HasSubstr;

class ValueBoxes : public CalculatorTest {
 protected:
  // Values, Colors and a round of the Tab key follow this order, and the tests index into it.
  static constexpr std::array kBoxes = {"Acceleration", "Velocity", "Displacement", "Frequency"};

  std::string Values() const { return Texts({kBoxes[0], kBoxes[1], kBoxes[2], kBoxes[3]}); }
  std::string UnitNames() const {
    return Texts({"AccelUnits", "VelUnits", "DispUnits", "FreqUnits"});
  }

  /// A letter for each box: green, yellow or white.
  std::string Colors() const {
    std::string letters;
    for (const char* box : kBoxes) {
      const forms::Color color = driver.Find(box).BackColor();
      // White has to be ruled out first: its red equals its blue, so it would pass for yellow.
      letters += color == forms::kWhite ? 'w' : color.red < color.blue ? 'g' : 'y';
    }
    return letters;
  }

  void Enter(const char* box, const std::string& text) { driver.TypeInto(box, text + "\n"); }
};

TEST_F(ValueBoxes, ASineIsWorkedOutFromTheKeyboardAloneInEitherUnits) {
  EXPECT_EQ(Values(), "0.00|0.0|0.000|0.00");
  // Two of the three tabs pass through Velocity and Displacement without an entry, so acceleration
  // and frequency are the given pair.
  driver.Type("10\t\t\t100\n");
  EXPECT_EQ(Values(), "10.00|6.1|0.020|100.00");

  driver.Press(forms::KeyOf('M'), forms::kAlt);
  // The conversion starts from the unrounded value: 0.01956 in is 0.50 mm, while the displayed
  // 0.020 in would give 0.51.
  EXPECT_EQ(Values(), "10.00|0.16|0.50|100.00");
  EXPECT_EQ(UnitNames(), "g's pk|mps pk|mm. p-p|Hz");

  driver.Press(forms::KeyOf('E'), forms::kAlt);
  EXPECT_EQ(Values(), "10.00|6.1|0.020|100.00");
  EXPECT_EQ(UnitNames(), "g's pk|ips pk|in. p-p|Hz");
}

TEST_F(ValueBoxes, TheTwoQuantitiesEnteredLastCountAndAreMarked) {
  Enter("Velocity", "10");
  EXPECT_EQ(Values(), "0.00|10.0|0.000|0.00");
  Enter("Frequency", "50");
  // Entering the same quantity again replaces its value and does not push Velocity out of the
  // pair.
  Enter("Frequency", "100");
  EXPECT_EQ(Values(), "16.27|10.0|0.032|100.00");
  EXPECT_EQ(Colors(), "wywg");

  Enter("Displacement", ".1");
  // Velocity, the older entry, is now calculated: π × 100 Hz × 0.1 in is 31.4 in/s.
  EXPECT_EQ(Values(), "51.13|31.4|0.100|100.00");
  EXPECT_EQ(Colors(), "wwgy");

  // Passing through a calculated value leaves it calculated; Enter adopts it.
  driver.Type("\t\t\t");
  EXPECT_EQ(Colors(), "wwgy");
  driver.Type("\n");
  EXPECT_EQ(Colors(), "wgyw");
  // Enter adopts the displayed 31.4 and not the 31.416 behind it, so the frequency becomes 31.4 /
  // (π × 0.1) = 99.95.
  EXPECT_EQ(Values(), "51.07|31.4|0.100|99.95");
}

TEST_F(ValueBoxes, AnEntryWorthNothingLeavesTheResultStanding) {
  for (const char* mode : {"SineButton", "ShockButton"}) {
    driver.Click(mode);
    Enter("Acceleration", "10");
    Enter("Frequency", "100");
    const std::string before = Values();
    for (const char* box : kBoxes) {
      // 0.0004 comes to zero even at the three decimals of a displacement, and 1e-999 is too small
      // for a double.
      for (const char* typed : {"\b", "0", "abc", "inf", "0.0004", "1e-999"}) {
        Enter(box, typed);
        // The colours must stay too: a rejected entry may not take a place in the pair.
        EXPECT_EQ(Values() + Colors(), before + "ywwg") << box << " " << typed;
      }
    }
  }
}

TEST_F(ValueBoxes, TheMostLopsidedEntriesStillGiveNumbers) {
  driver.Click("MetricBut");
  for (const char* mode : {"SineButton", "ShockButton"}) {
    driver.Click(mode);
    for (const char* huge : kBoxes) {
      for (const char* tiny : kBoxes) {
        Enter(huge, "-1e300");
        // 0.02 mm is 0.00079 in, which still rounds up to 0.001 and so counts as an entry. Where
        // both boxes are the same, the second entry replaces the first.
        Enter(tiny, "0.02");
        // The permitted characters leave out minus signs and letters, so "---", "inf" and an
        // exponent would all fail.
        EXPECT_EQ(Values().find_first_not_of("0123456789.|"), std::string::npos) << Values();
      }
    }
  }
}

TEST_F(ValueBoxes, TheShapeButtonRecalculatesThePulse) {
  driver.Click("ShockButton");
  EXPECT_EQ(Texts({"AccelButton", "FreqLbl", "FreqUnits"}), "Half Sine Accl|Duration|msec");
  Enter("Acceleration", "20");
  Enter("Frequency", "11");
  EXPECT_EQ(Values(), "20.00|22.5|0.303|11.00");

  driver.Click("AccelButton");
  EXPECT_EQ(driver.Text("AccelButton"), "Term Pk Accl");
  // Peak and duration stay as entered; the shape alone takes the velocity from 22.5 to 17.7.
  EXPECT_EQ(Values(), "20.00|17.7|0.167|11.00");
  driver.Click("AccelButton");
  EXPECT_EQ(Values(), "20.00|22.5|0.303|11.00");
}

TEST_F(ValueBoxes, AModeButtonStartsAfreshButKeepsTheUnits) {
  driver.Click("MetricBut");
  driver.Click("ShockButton");
  driver.Click("AccelButton");
  Enter("Acceleration", "20");
  // No Enter follows, so the mode button has to discard a half-finished entry as well.
  driver.TypeInto("Frequency", "11");

  driver.Click("ShockButton");
  EXPECT_EQ(Values() + Colors(), "0.00|0.00|0.00|0.00wwww");
  EXPECT_EQ(UnitNames(), "g's pk|mps pk|mm p-p|msec");
  EXPECT_EQ(driver.Text("AccelButton"), "Half Sine Accl");

  driver.Click("SineButton");
  EXPECT_FALSE(driver.Find("AccelButton").Visible());
  EXPECT_EQ(Texts({"FreqLbl", "FreqUnits"}), "Frequency|Hz");
}

TEST_F(ValueBoxes, TabGoesRoundTheFourBoxesAndPausesOnThoseThatAreTriedRepeatedly) {
  // Each box adds two letters, the initials of the focused box after one Tab and after a second
  // one that is sent if the first did not move on. In sine mode "VV VD DF FA" means that Tab
  // pauses on all but Acceleration; in shock mode "AV DD FF AA" means that it pauses on
  // Acceleration alone.
  const std::pair<const char*, std::string> modes[] = {{"SineButton", "VVVDDFFA"},
                                                       {"ShockButton", "AVDDFFAA"}};
  for (const auto& [mode, expected] : modes) {
    driver.Click(mode);
    std::string visited;
    for (const char* box : kBoxes) {
      driver.TypeInto(box, "5\t");
      visited += driver.Focus().front();
      if (driver.Focus() == box) driver.Type("\t");
      visited += driver.Focus().front();
    }
    EXPECT_EQ(visited, expected);
  }
}

TEST_F(ValueBoxes, EachModeShowsItsHelpUntilAModeButtonIsPressed) {
  const forms::Twips height = form.Height();
  const std::pair<const char*, const char*> modes[] = {
      {"SineButton", "SineHelp"}, {"RandomButton", "RanHelp"}, {"ShockButton", "ShockHelp"}};
  for (const auto& [mode, name] : modes) {
    driver.Click(mode);
    driver.Click("HelpBut");
    const forms::Control& panel = driver.Find(name);
    EXPECT_TRUE(panel.Visible());
    // The window grows just for a panel taller than itself, and otherwise keeps its height.
    EXPECT_EQ(form.Height() > height, panel.Height() > height) << "the window must fit " << name;

    driver.Click("SineButton");
    EXPECT_FALSE(panel.Visible());
    EXPECT_EQ(form.Height(), height);
  }
  EXPECT_THAT(driver.Text("SineHelp"), HasSubstr("Sine Function Help"));
  EXPECT_THAT(driver.Text("RanHelp"), HasSubstr("Random Function Help"));
}

}  // namespace
}  // namespace tansolv
