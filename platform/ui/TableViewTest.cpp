/*
 * Exercises the table view from its data source up to a simulated user: loading, row geometry,
 * selection, accessories, cell styles, swipe to delete and incremental updates. A fake data source
 * and delegate, Rows, serves titles from nested vectors, counts the cells it makes and logs the
 * delegate calls, so the tests can check what was built and in which order the delegate heard of
 * it. The fixture puts each table in a key window, and the Inspector taps it or renders it as
 * text. Tests that update rows change the vectors first and tell the table afterwards.
 */
#include "platform/ui/TableView.h"

#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/MapView.h"
#include "platform/ui/Window.h"

namespace platform::ui {
namespace {

// Sections of row titles; answers a few optional questions when told to.
class Rows : public TableViewDataSource, public TableViewDelegate {
 public:
  std::vector<std::vector<std::string>> sections;
  // May be shorter than sections: a section past its end has no title, just like one holding
  // std::nullopt.
  std::vector<std::optional<std::string>> headers;
  std::map<IndexPath, double> heights;
  // Three states: std::nullopt gives no answer, so the tapped row is selected; a Selection holding
  // a path selects that row instead; an empty Selection refuses the tap.
  std::optional<Selection> redirect;
  std::vector<std::string> log;
  // Counts calls to cellForRow. Tests reset it before an update to tell rows that were built again
  // from rows that were kept.
  int cellsMade = 0;
  bool handlesDelete = false;

  // Indexes without a range check, so the table may ask only about sections that numberOfSections
  // reported.
  int numberOfRows(TableView&, int s) override { return static_cast<int>(sections[static_cast<size_t>(s)].size()); }
  std::optional<int> numberOfSections(TableView&) override { return static_cast<int>(sections.size()); }
  std::shared_ptr<TableViewCell> cellForRow(TableView&, IndexPath p) override {
    ++cellsMade;
    // Value1 halves the text band between the two labels, which is why the text label is 150 wide
    // in the rendered output.
    auto cell = TableViewCell::create(TableViewCellStyle::Value1);
    cell->textLabel()->setText(sections[static_cast<size_t>(p.section)][static_cast<size_t>(p.row)]);
    return cell;
  }
  std::optional<std::string> titleForHeader(TableView&, int s) override {
    return static_cast<size_t>(s) < headers.size() ? headers[static_cast<size_t>(s)] : std::nullopt;
  }
  // A row without an entry answers std::nullopt and gets the table's default height, 44 in these
  // tests.
  std::optional<double> heightForRow(TableView&, IndexPath p) override {
    auto it = heights.find(p);
    return it == heights.end() ? std::nullopt : std::optional<double>(it->second);
  }
  std::optional<Selection> willSelectRow(TableView&, IndexPath p) override {
    log.push_back("will " + key(p));
    return redirect;
  }
  void didSelectRow(TableView&, IndexPath p) override { log.push_back("did " + key(p)); }
  void didDeselectRow(TableView&, IndexPath p) override { log.push_back("deselect " + key(p)); }
  void accessoryButtonTapped(TableView&, IndexPath p) override { log.push_back("accessory " + key(p)); }
  // Returning false without touching the data is how the fake says that it does not handle
  // deletion; swipeToDelete then reports false as well.
  bool commitEditing(TableView& t, TableViewCellEditingStyle, IndexPath p) override {
    if (!handlesDelete) return false;
    auto& rows = sections[static_cast<size_t>(p.section)];
    rows.erase(rows.begin() + p.row);
    // Comes after the erase, because the table compares its own row count after the update with
    // the data source's.
    t.deleteRows({p}, TableViewRowAnimation::Fade);
    return true;
  }
  static std::string key(IndexPath p) { return std::to_string(p.section) + "," + std::to_string(p.row); }
};

class TableViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = Window::create();
    window->makeKeyAndVisible();
  }
  // Connects the table and adds it to the window but loads nothing: cells are first built by a
  // reload, a layout or a question about the rows. Rows is both data source and delegate, so a
  // test that replaces it must do so before calling this.
  std::shared_ptr<TableView> make(TableViewStyle style, Rect frame = {0, 20, 320, 400}) {
    auto t = TableView::create(frame, style);
    t->setDataSource(rows);
    t->setDelegate(rows);
    window->addSubview(t);
    return t;
  }
  std::shared_ptr<Window> window;
  std::shared_ptr<Rows> rows = std::make_shared<Rows>();
  Inspector inspector;
};

// Runs the same data through both table styles and checks every offset that depends on the header
// view, the section titles and the two rows with heights of their own.
TEST_F(TableViewTest, ReloadBuildsEveryRowWithItsHeight) {
  // More rows than fit on the screen: every one is built all the same.
  rows->sections = {std::vector<std::string>(12, "r"), {"x", "y"}};
  rows->headers = {std::nullopt, "第二组"};
  rows->heights = {{IndexPath{0, 1}, 80}, {IndexPath{1, 0}, 60}};
  auto header = View::create({0, 0, 320, 30});
  struct Case {
    TableViewStyle style;
    // Expected geometry: y and height of section 1's title, x and width of the first row, y of row
    // 0 in section 1, and the content height. Plain gives 30 + 484 + 80 = 594 for the title, 616
    // for the row and 720 in all; grouped gives 614, 660 and 774.
    double secondHeaderY, secondHeaderH, firstRowX, firstRowW, x0Y, contentH;
  };
  // Plain: header 30, 12 rows (one of 80), no header for section 0, 22 for the titled one.
  // Grouped: 10 above section 0, 10 below it, 46 for the titled header, 10 below section 1.
  for (const Case& c : {Case{TableViewStyle::Plain, 30 + 11 * 44 + 80, 22, 0, 320, 30 + 11 * 44 + 80 + 22,
                             30 + 11 * 44 + 80 + 22 + 60 + 44},
                        Case{TableViewStyle::Grouped, 30 + 10 + 11 * 44 + 80 + 10, 46, 10, 300,
                             30 + 10 + 11 * 44 + 80 + 10 + 46, 30 + 10 + 11 * 44 + 80 + 10 + 46 + 60 + 44 + 10}}) {
    SCOPED_TRACE(c.style == TableViewStyle::Plain ? "plain" : "grouped");
    rows->cellsMade = 0;
    auto table = make(c.style);
    table->setTableHeaderView(header);
    table->reloadData();
    // 12 rows in section 0 and 2 in section 1, although a table 400 high shows only a part of
    // them.
    EXPECT_EQ(rows->cellsMade, 14);
    ASSERT_EQ(table->visibleCells().size(), 14u);
    EXPECT_EQ(rows->cellsMade, 14);   // asking again builds nothing new
    EXPECT_EQ(table->rectForRow({0, 1}).height, 80);
    EXPECT_EQ(table->rectForRow({0, 2}).y, table->rectForRow({0, 1}).maxY());
    EXPECT_EQ(table->rectForRow({0, 0}).x, c.firstRowX);
    EXPECT_EQ(table->rectForRow({0, 0}).width, c.firstRowW);
    EXPECT_EQ(table->rectForRow({1, 0}).y, c.x0Y);
    EXPECT_EQ(table->rectForRow({1, 0}).height, 60);
    auto title = std::dynamic_pointer_cast<Label>(table->headerViewForSection(1));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "第二组");
    EXPECT_EQ(title->frame().y, c.secondHeaderY);
    EXPECT_EQ(title->frame().height, c.secondHeaderH);
    EXPECT_EQ(table->contentSize().height, c.contentH);
    EXPECT_EQ(table->cellForRow({1, 1})->textLabel()->text(), "y");
    // Section 1 has rows 0 and 1 only; a path past the end yields null.
    EXPECT_EQ(table->cellForRow({1, 2}), nullptr);
    EXPECT_EQ(table->indexPathForCell(*table->cellForRow({1, 1})), (IndexPath{1, 1}));
    // Takes the table out of the window before the next style is tried, so that two tables never
    // lie over each other.
    table->removeFromSuperview();
  }
}

TEST_F(TableViewTest, ATableNeverLoadedLoadsAtItsFirstLayout) {
  rows->sections = {{"甲", "乙"}};
  auto table = make(TableViewStyle::Plain);
  EXPECT_EQ(rows->cellsMade, 0);
  // Rendering lays the window out, and that layout is what loads the table.
  std::string out = inspector.render();
  EXPECT_EQ(rows->cellsMade, 2);
  // The content height is two default rows, 2 * 44 = 88. The label starts at x 10 and takes half
  // of the 300 wide band between x 10 and x 310.
  EXPECT_NE(out.find("  TableView (0,20,320,400) content=320x88\n"
                     "    TableViewCell (0,0,320,44) at=0,0\n"
                     "      View (0,0,320,44)\n"
                     "        Label (10,0,150,44) \"甲\"\n"),
            std::string::npos)
      << out;
  // Another layout does not rebuild the cells; a new width lays them out again.
  inspector.render();
  EXPECT_EQ(rows->cellsMade, 2);
  table->setFrame({0, 20, 300, 400});
  inspector.render();
  EXPECT_EQ(table->rectForRow({0, 1}).width, 300);
}

// Checks the order of the delegate calls for a tap, then the redirected, refused, programmatic and
// disallowed selections. Each step starts from the selection the previous one left, so their order
// matters.
TEST_F(TableViewTest, TapSelectsThroughTheDelegateAndDeselectsThePreviousRow) {
  rows->sections = {{"a", "b", "c"}};
  auto table = make(TableViewStyle::Plain);
  ASSERT_TRUE(inspector.tapCellWithText("a").isOk());
  ASSERT_TRUE(inspector.tapCell(0, 2).isOk());
  // The old row is deselected only after willSelectRow has answered for the new one, and before
  // didSelectRow, so a refusal can leave the old selection untouched.
  EXPECT_EQ(rows->log, (std::vector<std::string>{"will 0,0", "did 0,0", "will 0,2", "deselect 0,0", "did 0,2"}));
  EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 2}));
  EXPECT_TRUE(table->cellForRow({0, 2})->isSelected());
  EXPECT_FALSE(table->cellForRow({0, 0})->isSelected());
  EXPECT_NE(inspector.render().find("TableViewCell (0,88,320,44) at=0,2 [selected]"), std::string::npos);

  // The delegate redirects the selection to another row, or refuses it.
  rows->log.clear();
  rows->redirect = TableViewDelegate::Selection{IndexPath{0, 1}};
  // True because a row was selected, though it is row 1 and not the tapped row 0.
  EXPECT_TRUE(table->tapRow({0, 0}));
  EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 1}));
  rows->redirect = TableViewDelegate::Selection{};
  EXPECT_FALSE(table->tapRow({0, 2}));
  EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 1}));
  // The redirected tap asks about the tapped row but reports the row selected in its place. The
  // refused tap logs only its question: no deselection follows.
  EXPECT_EQ(rows->log, (std::vector<std::string>{"will 0,0", "deselect 0,2", "did 0,1", "will 0,2"}));

  // A program's selection tells nobody.
  rows->log.clear();
  table->selectRow(IndexPath{0, 0}, false);
  table->deselectRow({0, 0}, true);
  EXPECT_TRUE(rows->log.empty());
  EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);
  table->setAllowsSelection(false);
  EXPECT_FALSE(table->tapRow({0, 0}));
  // The redirect left from above would refuse the tap anyway, so the empty log is what shows that
  // willSelectRow is not even asked when selection is off.
  EXPECT_TRUE(rows->log.empty());
}

TEST_F(TableViewTest, TapScrollsTheRowIntoViewAndRefusesCoveredRows) {
  rows->sections = {std::vector<std::string>(30, "r")};
  rows->sections[0][25] = "far";
  auto table = make(TableViewStyle::Plain);
  Status far = inspector.tapCellWithText("far");
  ASSERT_TRUE(far.isOk()) << far.message();
  EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 25}));
  // Row 25 ends at 26 * 44 = 1144; with 400 visible, an offset of 744 puts its lower edge exactly
  // at the bottom of the table.
  EXPECT_EQ(table->contentOffset().y, 26 * 44 - 400);   // scrolled just far enough

  // A button in the middle of the row takes a touch there; the cell is touched further left.
  auto cell = table->cellForRow({0, 3});
  // Spans x 100 to 220 over the full row height, so it covers the row's centre at x 160 but leaves
  // both ends of the row free.
  auto mid = Button::create({100, 0, 120, 44});
  cell->contentView()->addSubview(mid);
  Status tapped = inspector.tapCell(0, 3);
  ASSERT_TRUE(tapped.isOk()) << tapped.message();
  EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 3}));

  // Covers the whole table, which lies between y 20 and 420, so row 4 has no free point to touch.
  // The tap must fail and leave row 3 selected.
  auto cover = View::create({0, 0, 320, 568});
  window->addSubview(cover);
  EXPECT_FALSE(inspector.tapCell(0, 4).isOk());
  EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 3}));
}

TEST_F(TableViewTest, AccessoriesShapeTheContentAndTheDetailButtonTellsTheDelegate) {
  rows->sections = {{"a"}};
  auto table = make(TableViewStyle::Plain);
  // Nothing has been laid out yet, so asking for the cell is what loads the table.
  auto cell = table->cellForRow({0, 0});
  struct Case {
    TableViewCellAccessoryType type;
    double contentWidth;
    const char* extra;
  };
  // A standard accessory takes its own width and 10 on either side from the 320: 320 - 10 - 13 -
  // 10 = 287 for the disclosure indicator, 286 for the check mark, 271 for the detail button. The
  // detail button comes last because the checks after the loop need it in place.
  for (const Case& c : {Case{TableViewCellAccessoryType::None, 320, ""},
                        Case{TableViewCellAccessoryType::DisclosureIndicator, 287, " accessory=disclosure"},
                        Case{TableViewCellAccessoryType::Checkmark, 286, " accessory=checkmark"},
                        Case{TableViewCellAccessoryType::DetailDisclosureButton, 271, " accessory=detail"}}) {
    cell->setAccessoryType(c.type);
    // No render comes between the two lines, so the setter has to lay the cell out at once.
    EXPECT_EQ(cell->contentView()->frame().width, c.contentWidth);
    EXPECT_EQ(cell->describe(), std::string("TableViewCell (0,0,320,44) at=0,0") + c.extra);
  }
  auto button = cell->findSubview<Button>();
  ASSERT_NE(button, nullptr);
  // The phone's detail-disclosure mark, as a user sees it and taps it.
  EXPECT_EQ(button->title(ControlState::Normal), detailDisclosureButton()->title(ControlState::Normal));
  ASSERT_TRUE(inspector.tapControl(*button).isOk());
  EXPECT_TRUE(table->tapAccessory({0, 0}));
  // One entry from touching the button itself and one from tapAccessory: both ways reach the same
  // delegate call.
  EXPECT_EQ(rows->log, (std::vector<std::string>{"accessory 0,0", "accessory 0,0"}));
  cell->setAccessoryType(TableViewCellAccessoryType::Checkmark);
  // The test's own pointer keeps the button alive, so it can still be asked for its superview
  // after the cell has dropped it.
  EXPECT_EQ(button->superview(), nullptr);
  EXPECT_FALSE(table->tapAccessory({0, 0}));
}

TEST_F(TableViewTest, CellStylesPlaceTheirLabels) {
  struct Case {
    TableViewCellStyle style;
    Rect text, detail;
    bool detailShown;
  };
  // The cell stands alone at 320 by 44, so the text band runs from 10 to 310. Value2's detail
  // label is 310 - 83 = 227 wide. In Subtitle the pair is 24 + 17 = 41 high, which leaves (44 -
  // 41) / 2 = 1.5 above it and puts the detail label at 25.5.
  for (const Case& c : {Case{TableViewCellStyle::Default, {10, 0, 300, 44}, {}, false},
                        Case{TableViewCellStyle::Value1, {10, 0, 150, 44}, {160, 0, 150, 44}, true},
                        Case{TableViewCellStyle::Value2, {10, 0, 67, 44}, {83, 0, 227, 44}, true},
                        Case{TableViewCellStyle::Subtitle, {10, 1.5, 300, 24}, {10, 25.5, 300, 17}, true}}) {
    auto cell = TableViewCell::create(c.style);
    cell->textLabel()->setText("t");
    cell->detailTextLabel()->setText("d");
    cell->layoutSubviews();
    EXPECT_EQ(cell->textLabel()->frame(), c.text);
    // In the Default style the detail label can be asked for and given a text, but it is never put
    // into the cell.
    EXPECT_EQ(cell->detailTextLabel()->superview() != nullptr, c.detailShown);
    if (c.detailShown) {
      EXPECT_EQ(cell->detailTextLabel()->frame(), c.detail);
    }
  }
}

TEST_F(TableViewTest, SwipeToDeleteNeedsADataSourceThatHandlesIt) {
  rows->sections = {{"a", "b"}};
  auto table = make(TableViewStyle::Plain);
  // handlesDelete is still false, so commitEditing declines and both rows stay.
  EXPECT_FALSE(table->swipeToDelete({0, 0}));
  EXPECT_EQ(table->numberOfRows(0), 2);
  rows->handlesDelete = true;
  EXPECT_TRUE(table->swipeToDelete({0, 0}));
  EXPECT_EQ(table->numberOfRows(0), 1);
  EXPECT_EQ(table->cellForRow({0, 0})->textLabel()->text(), "b");
}

// Every update builds only the rows it names and leaves the table as a full reload of the same
// data would: the same views in the same order and places.
TEST_F(TableViewTest, UpdatesBuildOnlyTheirRowsAndEndAsAFullReloadWould) {
  using Rows2 = std::vector<std::vector<std::string>>;
  struct Case {
    const char* name;
    TableViewStyle style;
    Rows2 before;
    std::function<void(Rows&, TableView&)> update;
    int built;  // cells the update builds
  };
  // Makes an update that inserts the titles into the data and then names the paths to the table.
  // Paths are positions after the whole insertion and must ascend within a section: putting "0" at
  // 0 and "1" at 2 turns a, b, c into 0, a, 1, b, c.
  auto insert = [](std::vector<IndexPath> paths, std::vector<std::string> titles) {
    return [paths, titles](Rows& rows, TableView& table) {
      for (size_t i = 0; i < paths.size(); ++i) {
        auto& section = rows.sections[static_cast<size_t>(paths[i].section)];
        section.insert(section.begin() + paths[i].row, titles[i]);
      }
      table.insertRows(paths, TableViewRowAnimation::None);
    };
  };
  const std::vector<Case> cases = {
      {"a page at the end", TableViewStyle::Plain, {{"a", "b"}, {"x"}},
       insert({{0, 2}, {0, 3}, {0, 4}}, {"c", "d", "e"}), 3},
      {"rows at the top and in the middle", TableViewStyle::Grouped, {{"a", "b", "c"}, {"x", "y"}},
       insert({{0, 0}, {0, 2}, {1, 1}}, {"0", "1", "x1"}), 3},
      {"the first row of an empty section", TableViewStyle::Plain, {{}, {"x"}}, insert({{0, 0}}, {"a"}), 1},
      {"rows deleted, out of order", TableViewStyle::Plain, {{"a", "b", "c", "d"}, {"x", "y"}},
       [](Rows& rows, TableView& table) {
         // Deleted paths count in the table as it was before the update: rows 0 and 2 of a, b, c,
         // d go, leaving b and d, whatever order the paths come in.
         rows.sections = {{"b", "d"}, {"x"}};
         table.deleteRows({{1, 1}, {0, 2}, {0, 0}}, TableViewRowAnimation::Fade);
       },
       0},
      {"a section emptied", TableViewStyle::Grouped, {{"a", "b"}, {"x"}},
       [](Rows& rows, TableView& table) {
         // The section itself stays, with no rows; only its cells go.
         rows.sections[0].clear();
         table.deleteRows({{0, 0}, {0, 1}}, TableViewRowAnimation::Fade);
       },
       0},
      {"a row reloaded taller", TableViewStyle::Plain, {{"a", "b", "c"}, {"x"}},
       [](Rows& rows, TableView& table) {
         rows.sections[0][1] = "B";
         rows.heights[IndexPath{0, 1}] = 90;
         table.reloadRows({{0, 1}}, TableViewRowAnimation::None);
       },
       1},
      {"a section reloaded", TableViewStyle::Grouped, {{"a"}, {"x", "y"}, {"z"}},
       [](Rows& rows, TableView& table) {
         rows.sections[1] = {"p", "q", "r"};
         rows.headers = {std::nullopt, "新", std::nullopt};
         table.reloadSections({1}, TableViewRowAnimation::None);
       },
       3},
      {"a data source that does not agree gets a full reload", TableViewStyle::Plain, {{"a", "b"}},
       [](Rows& rows, TableView& table) {
         // Two rows plus one inserted would make three, but the data source reports four. The
         // table therefore drops the incremental path and builds all four.
         rows.sections[0] = {"a", "b", "c", "d"};
         table.insertRows({{0, 2}}, TableViewRowAnimation::None);
       },
       4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh source, so heights, headers and counts from an earlier case cannot
    // leak in.
    rows = std::make_shared<Rows>();
    rows->sections = c.before;
    rows->headers = {std::nullopt, "第二组"};
    auto table = make(c.style);
    table->setTableHeaderView(View::create({0, 0, 320, 30}));
    table->setTableFooterView(View::create({0, 0, 320, 25}));
    table->reloadData();
    // Cells by title before the update. Titles are unique within a case and reloaded rows get new
    // ones, so a title found again afterwards must belong to a row that the update did not name.
    std::map<std::string, std::shared_ptr<TableViewCell>> kept;
    for (auto& cell : table->visibleCells()) kept[cell->textLabel()->text()] = cell;
    rows->cellsMade = 0;
    c.update(*rows, *table);
    EXPECT_EQ(rows->cellsMade, c.built);
    // Taken before the full reload below, to be compared with the rendering after it.
    const std::string updated = inspector.render();
    bool sameCells = true;
    for (auto& cell : table->visibleCells()) {
      auto it = kept.find(cell->textLabel()->text());
      if (it != kept.end()) sameCells = sameCells && it->second == cell;
      EXPECT_EQ(table->indexPathForCell(*cell), cell->indexPath());
    }
    // Leaves out the full reload, the one case that builds 4 cells, where even rows with unchanged
    // titles get new ones.
    if (c.built < 4) {
      EXPECT_TRUE(sameCells) << "rows the update did not name were rebuilt";
    }
    table->reloadData();
    EXPECT_EQ(updated, inspector.render());
    table->removeFromSuperview();
  }
}

// Follows "c" by its index: 2 at first, 3 after a row is inserted above it, 2 again after "a" is
// deleted. When "c" itself goes, the selection is cleared and does not pass to "d", which takes
// its place.
TEST_F(TableViewTest, TheSelectionFollowsItsRowThroughUpdates) {
  rows->sections = {{"a", "b", "c", "d"}};
  auto table = make(TableViewStyle::Plain);
  table->selectRow(IndexPath{0, 2}, false);
  rows->sections[0].insert(rows->sections[0].begin(), "0");
  table->insertRows({{0, 0}}, TableViewRowAnimation::None);
  EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 3}));
  EXPECT_TRUE(table->cellForRow({0, 3})->isSelected());
  rows->sections[0].erase(rows->sections[0].begin() + 1);
  table->deleteRows({{0, 1}}, TableViewRowAnimation::None);
  EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 2}));
  EXPECT_EQ(table->cellForRow({0, 2})->textLabel()->text(), "c");
  // Gone with its row.
  rows->sections[0].erase(rows->sections[0].begin() + 2);
  table->deleteRows({{0, 2}}, TableViewRowAnimation::None);
  EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);
  for (auto& cell : table->visibleCells()) EXPECT_FALSE(cell->isSelected());
}

TEST_F(TableViewTest, DataSourceIsNotKept) {
  rows->sections = {{"a"}};
  auto table = make(TableViewStyle::Plain);
  EXPECT_EQ(table->numberOfRows(0), 1);
  // Drops the fixture's reference, the last one if the table holds its source weakly; the reload
  // then finds no source and ends with no sections.
  rows.reset();
  table->reloadData();
  EXPECT_EQ(table->numberOfSections(), 0);
  EXPECT_TRUE(table->visibleCells().empty());
}

}  // namespace
}  // namespace platform::ui
