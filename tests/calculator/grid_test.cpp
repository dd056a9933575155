/*
 * Drives the break point grid of random mode through simulated keys and clicks, and reads back the
 * nine visible rows and the three overall levels. Typing fills a row from frequency to density and
 * moves on to the next; the table is sorted and integrated as points are completed. Indexes in
 * control names count visible rows, while the text of a "B" control is the number of the point
 * shown there, so the two differ once the grid has scrolled.
 */
#include "tests/calculator/calculator_test.h"

namespace tansolv {
namespace {

using forms::Indexed;
using forms::Key;

class Grid : public CalculatorTest {
 protected:
  Grid() { driver.Click("RandomButton"); }

  std::string Levels() const { return Texts({"Acceleration", "Velocity", "Displacement"}); }
  std::string Row(int row) const {
    // The order is point number, frequency, density.
    return Texts({Indexed("B", row), Indexed("F", row), Indexed("A", row)});
  }

  /// Break point n lies at 10·n Hz and 1 g²/Hz.
  void TypeFlatSpectrum(int points, const std::string& separator = "\n") {
    for (int n = 1; n <= points; ++n) {
      // The separator is a key press, Enter or Tab, that takes the entry and moves to the next
      // cell.
      driver.Type(std::to_string(10 * n) + separator + "1" + separator);
    }
  }
};

TEST_F(Grid, PointsTypedInAnyOrderAreSortedAndIntegrated) {
  EXPECT_EQ(Levels(), "0.00|0.0|0.000");
  driver.Type("2000\n.007\n350\n.04\n20\n.01\n80\n.04\n");

  EXPECT_EQ(Row(0), "01|20.00|0.010000");
  EXPECT_EQ(Row(3), "04|2000.00|0.007000");
  EXPECT_EQ(Levels(), "6.06|6.2|0.046");
  EXPECT_EQ(driver.Text("AccelUnits"), "g's rms");
  EXPECT_EQ(driver.Focus(), "F(4)");

  driver.Click("MetricBut");
  // 6.2085 in/s is 0.16 m/s and 0.0459 in is 1.17 mm; the acceleration stays in g.
  EXPECT_EQ(Levels(), "6.06|0.16|1.17");
}

TEST_F(Grid, TheLevelsSurviveTypingOnThemAndAVisitToAnotherMode) {
  TypeFlatSpectrum(2);
  const std::string levels = Levels();
  driver.TypeInto("Velocity", "99");
  EXPECT_EQ(Levels(), levels);

  driver.Click("SineButton");
  driver.TypeInto("Acceleration", "5\n");
  EXPECT_EQ(driver.Text("Acceleration"), "5.00");
  driver.Click("RandomButton");
  EXPECT_EQ(Levels(), levels);
}

TEST_F(Grid, LevelsThatNoLongerHoldAreNotShown) {
  TypeFlatSpectrum(3);
  driver.TypeInto("A(2)", "4");
  // Three empty texts joined by "|" read "||". The levels are blank while an entry is unfinished
  // and return with Enter.
  EXPECT_EQ(Levels(), "||");
  driver.Type("\n");
  EXPECT_NE(Levels(), "||");

  driver.Click("A(2)");
  driver.Press(Key::kHome);
  driver.Press(Key::kDelete);
  // Leaving the cell by a click stores the zero density but does not bring the levels back.
  driver.Click("B(0)");
  EXPECT_EQ(Row(2), "03|30.00|0.000000");
  EXPECT_EQ(Levels(), "||");
}

TEST_F(Grid, WildEntriesAreLimitedAndNeverShowAsInfOrNan) {
  driver.Type("25000\n1e999\n-35\n-.5");
  // The last density was typed without Enter, so it is this click that makes the grid take it.
  driver.Click("B(1)");
  EXPECT_EQ(Row(0), "01|20000.00|1000.000000");
  EXPECT_EQ(Row(1), "02|35.00|-0.500000");

  driver.Click("ClearBut");
  driver.TypeInto("F(0)", "x\ny\n");
  EXPECT_EQ(Row(0), "01|0.00|0.000000");
  EXPECT_EQ(driver.Focus(), "F(0)");

  // Down at 1e-30 Hz the displacement is beyond any number that the calculator holds.
  driver.Type("100\n1000\n");
  driver.TypeInto("A(1)", "1000");
  driver.TypeInto("F(1)", "1e-30\n");
  // A flat 1000 g²/Hz starting at 1e-30 Hz gives about 1e48 in, while a float ends near 3.4e38.
  EXPECT_EQ(driver.Text("Displacement"), "---");
}

TEST_F(Grid, EnterAndTabBothFillAllFiftyPointsAndStopThere) {
  for (const char* separator : {"\n", "\t"}) {
    driver.Click("ClearBut");
    // In the second round this also shows that clearing scrolls the grid back to its first point.
    EXPECT_EQ(Row(8), "09|0.00|0.000000");
    driver.Click("RandomButton");
    TypeFlatSpectrum(50, separator);

    // With point 50 in the last of nine rows, the first row shows point 42.
    EXPECT_EQ(Row(0), "42|420.00|1.000000");
    EXPECT_EQ(Row(8), "50|500.00|1.000000");
    EXPECT_EQ(driver.Text("Acceleration"), "22.14");  // √(500 − 10)
    EXPECT_EQ(driver.Focus(), "F(8)");
    // There is no row 51 to scroll to, so the number must stay.
    driver.Press(Key::kUp);
    EXPECT_EQ(driver.Text("B(8)"), "50");
  }
}

TEST_F(Grid, ArrowsAndShiftTabScrollAtTheEdges) {
  TypeFlatSpectrum(10);
  // Ten points and the blank row 11 waiting for input put point 3 at the top.
  ASSERT_EQ(driver.Text("B(0)"), "03");
  driver.Click("F(1)");
  // Down leads to lower point numbers here and Up to higher ones; at the edge the grid scrolls and
  // the focus stays in its row.
  driver.Press(Key::kDown);
  EXPECT_EQ(driver.Focus(), "F(0)");
  driver.Press(Key::kDown);
  EXPECT_EQ(Row(0), "02|20.00|1.000000");
  driver.Press(Key::kTab, forms::kShift);
  EXPECT_EQ(Row(0), "01|10.00|1.000000");
  EXPECT_EQ(driver.Focus(), "A(0)");

  driver.Click("F(7)");
  driver.Press(Key::kUp);
  // The first Up reaches the last visible row, with point 9, and the second scrolls point 10 into
  // it.
  driver.Press(Key::kUp);
  EXPECT_EQ(driver.Focus(), "F(8)");
  EXPECT_EQ(Row(8), "10|100.00|1.000000");
}

TEST_F(Grid, AHalfFilledRowIsCleanedUpAndTheFocusLedBackToIt) {
  TypeFlatSpectrum(3);
  driver.Type("70");
  // The frequency has no density yet, so the click is overruled and the focus returns to the row.
  // The second click below drops the lone 70.
  driver.Click("F(6)");
  EXPECT_EQ(driver.Focus(), "F(3)");
  EXPECT_EQ(Row(3), "04|70.00|0.000000");

  driver.Click("A(6)");
  EXPECT_EQ(driver.Focus(), "A(3)");
  EXPECT_EQ(Row(3), "04|0.00|0.000000");
}

TEST_F(Grid, DeleteTakesTheChosenPointOfAScrolledGrid) {
  TypeFlatSpectrum(12);
  // The grid is scrolled by four, so a deletion that took the visible row for the index would
  // remove point 3 instead of 7.
  ASSERT_EQ(driver.Text("B(2)"), "07");
  driver.Click("B(2)");
  driver.Click("DelBut");

  EXPECT_EQ(Row(1), "06|60.00|1.000000");
  EXPECT_EQ(Row(2), "07|80.00|1.000000");
  EXPECT_EQ(Row(7), "12|0.00|0.000000");
}

}  // namespace
}  // namespace tansolv
