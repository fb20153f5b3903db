#include "core/shell/FeatureRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/Testing.h"

namespace nvx {
namespace {

// Two interfaces as features declare them: every operation has a harmless default.
class Tickets {
 public:
  virtual ~Tickets() = default;
  virtual bool open(const std::string& /*code*/) { return false; }
};

class Refresh {
 public:
  virtual ~Refresh() = default;
  virtual void refresh() {}
};

// One object of a feature that answers both.
class Feature : public Tickets, public Refresh {
 public:
  bool open(const std::string& code) override {
    opened.push_back(code);
    return true;
  }
  void refresh() override { ++refreshes; }

  std::vector<std::string> opened;
  int refreshes = 0;
};

TEST(FeatureRegistryTest, AnUnbuiltFeatureAnswersItsDefaultsUntilRegisteredAndAfterWithdrawal) {
  EXPECT_FALSE(FeatureRegistry::shared().has<Tickets>());
  EXPECT_FALSE(feature<Tickets>()->open("A1"));
  EXPECT_EQ(feature<Tickets>(), feature<Tickets>());

  auto built = std::make_shared<Feature>();
  registerFeature<Tickets>(built);
  EXPECT_TRUE(FeatureRegistry::shared().has<Tickets>());
  EXPECT_TRUE(feature<Tickets>()->open("A2"));
  EXPECT_EQ(built->opened, std::vector<std::string>{"A2"});
  // Registered under one interface only: the other still answers its default.
  feature<Refresh>()->refresh();
  EXPECT_EQ(built->refreshes, 0);

  registerFeature<Refresh>(built);
  feature<Refresh>()->refresh();
  EXPECT_EQ(built->refreshes, 1);

  registerFeature<Tickets>(nullptr);
  EXPECT_FALSE(feature<Tickets>()->open("A3"));
  EXPECT_EQ(built->opened, std::vector<std::string>{"A2"});
}

TEST(FeatureRegistryTest, ANewRunStartsWithNothingRegistered) {
  auto built = std::make_shared<Feature>();
  registerFeature<Tickets>(built);
  std::weak_ptr<Feature> weak = built;
  built.reset();
  EXPECT_FALSE(weak.expired());  // the registry keeps what was registered for the run
  platform::testing::restart();
  EXPECT_TRUE(weak.expired());
  EXPECT_FALSE(feature<Tickets>()->open("B1"));
}

}  // namespace
}  // namespace nvx
