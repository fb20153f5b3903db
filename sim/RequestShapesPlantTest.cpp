// A request sent otherwise than its line of standin/request-shapes.txt says is found by the bundled
// script that sends it, and the stand-in names the request and what differs. The plant is the line:
// a copy of the checkout's table, given to the simulator through NVX_RESOURCES, has one line read
// otherwise, so that the client's request, as it goes, has one field where the line does not want
// it. The same script passes with the checkout's table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/foundation/Sandbox.h"
#include "sim/testing/PlantedWalkRun.h"

namespace nvx::sim {
namespace {

namespace fs = std::filesystem;
using testing::walk::plantedWalkProgram;
using testing::walk::runProgram;
using testing::walk::WalkEnd;

fs::path shapesCheckout() { return platform::Sandbox::resourcesNearExecutable().parent_path(); }

std::string shapesTableText(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A tree beside the checkout's, its resources and test keys the checkout's own, its table of shapes
// the checkout's with `line` read as `planted`; empty when the line is not in the table.
fs::path shapesPlantedTree(const std::string& name, const std::string& line, const std::string& planted) {
  std::string table = shapesTableText(shapesCheckout() / "standin" / "request-shapes.txt");
  const size_t at = table.find(line);
  if (at == std::string::npos) return {};
  table.replace(at, line.size(), planted);
  const fs::path tree = platform::Sandbox::root() / ("planted-shapes-" + name);
  fs::remove_all(tree);
  fs::create_directories(tree / "standin");
  fs::create_directory_symlink(shapesCheckout() / "resources", tree / "resources");
  fs::create_directory_symlink(shapesCheckout() / "core", tree / "core");
  std::ofstream(tree / "standin" / "request-shapes.txt") << table;
  return tree;
}

WalkEnd checkScript(const std::string& script, const fs::path& tree = {}) {
  const fs::path simulator = plantedWalkProgram().parent_path() / "nvx-sim";
  const std::string environment = tree.empty() ? "" : "NVX_RESOURCES=" + (tree / "resources").string() + " ";
  return runProgram("env", environment + simulator.string() + " --check " +
                               (shapesCheckout() / "sim" / "scripts" / (script + ".txt")).string());
}

TEST(RequestShapesPlant, AFieldMovedOrTwoFieldsSwappedIsFoundByTheScriptThatSendsItNamingTheRequest) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the plants are judged in the default suite";
#endif
  struct Case {
    const char* what;
    const char* script;
    const char* method;
    std::string line;      // as the table has it
    std::string planted;   // as the copy has it
  };
  const Case cases[] = {
      // The mailing address's form: the user token goes first in the form, where the line now
      // wants it in the address.
      {"a field moved from the address into the form", "fines", "addNotifyEmail",
       "addNotifyEmail: POST addNotifyEmail/<login>.json?uid&vercode userToken receiver",
       "addNotifyEmail: POST addNotifyEmail/<login>.json?uid&vercode&userToken receiver"},
      // The collection account: the token and the uid change places.
      {"two fields swapped", "collect", "getKTWAccounts",
       "getKTWAccounts: GET getKTWAccounts/<login>.json?userToken&uid&vercode ",
       "getKTWAccounts: GET getKTWAccounts/<login>.json?uid&userToken&vercode "},
      // The wallet's information: one business of a path that carries many, its first two fields
      // swapped.
      {"a business's two fields swapped", "wallet", "queryTrans@110001",
       "queryTrans@110001: POST queryTrans.json busid tdtm ", "queryTrans@110001: POST queryTrans.json tdtm busid "},
      // The mall's product: another server, its query's two names swapped.
      {"the mall's two names swapped", "mall", "mall:product", "mall:product: GET product?pId&screenSpecs ",
       "mall:product: GET product?screenSpecs&pId "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path tree = shapesPlantedTree(c.method, c.line, c.planted);
    ASSERT_FALSE(tree.empty()) << "the table has no line " << c.line;
    const WalkEnd planted = checkScript(c.script, tree);
    EXPECT_NE(planted.status, 0) << planted.out;
    EXPECT_NE(planted.err.find(std::string(c.method) + " sent as"), std::string::npos) << planted.out << planted.err;
    const WalkEnd real = checkScript(c.script);
    EXPECT_EQ(real.status, 0) << real.out << real.err;
    EXPECT_EQ(real.err.find(" sent as "), std::string::npos) << real.err;
  }
}

}  // namespace
}  // namespace nvx::sim
