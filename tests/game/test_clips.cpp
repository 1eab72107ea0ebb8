// The art contract: every clip the game makes by class name holds the children, labels,
// frames and frame scripts the game's code reaches, and the timelines behave as the code
// expects when driven frame by frame.
#include <gtest/gtest.h>

#include <cairo.h>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "clipart/Sheets.h"
#include "clipart/Vector.h"
#include "clips/Art.h"
#include "clips/ClipBuilder.h"
#include "clips/Clips.h"
#include "clips/FrameScripts.h"
#include "rt/runtime.h"

namespace {

enum class Kind { Clip, Text, Button, Display };

class ClipsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime_.install();
    runtime_.assets().setRoot(QM_ART_PACK_DIR);
    clips::registerAll(runtime_.library(), runtime_.assets());
  }
  std::shared_ptr<rt::MovieClip> make(const std::string& cls) {
    return runtime_.library().create(cls);
  }
  rt::MovieClip& clipAt(rt::MovieClip& root, const std::string& path) {
    if (path.empty()) return root;
    auto c = root.path<rt::MovieClip>(path);
    return *c;
  }
  // Puts a clip on the stage and runs n ticks of the runtime.
  void run(const std::shared_ptr<rt::MovieClip>& clip, int n) {
    if (!clip->parent()) runtime_.stage().addChild(clip);
    for (int i = 0; i < n; ++i) runtime_.tick();
  }
  // The frame a label names, leaving the clip where it was.
  static int labelFrame(rt::MovieClip& c, const std::string& label) {
    int keep = c.currentFrame();
    bool playing = c.isPlaying();
    c.gotoAndStop(label);
    int f = c.currentFrame();
    c.gotoAndStop(keep);
    if (playing) c.play();
    return f;
  }

  std::shared_ptr<rt::ManualClock> clock_ = std::make_shared<rt::ManualClock>();
  rt::Runtime runtime_{clock_};
};

struct ChildRow {
  std::string cls;
  // Gotos done first: (path of a clip from the root, frame or label to stop at).
  std::vector<std::pair<std::string, rt::FrameRef>> setup;
  std::string path;
  Kind kind;
  int minFrames = 0;  // for clips: least number of frames the code relies on
};

std::vector<ChildRow> childTable() {
  using F = rt::FrameRef;
  const std::string S = "start";
  std::vector<ChildRow> t = {
      // the in-round display
      {"_DINER", {}, "stats.score", Kind::Text},
      {"_DINER", {}, "stats.wage", Kind::Text},
      {"_DINER", {}, "stats2.score", Kind::Text},
      {"_DINER", {}, "stats2.wage", Kind::Text},
      {"_DINER", {}, "perf.A", Kind::Clip, 100},
      {"_DINER", {}, "perf.B", Kind::Clip, 100},
      {"_DINER", {}, "perf.alert", Kind::Clip, 72},
      {"_DINER", {}, "feedback", Kind::Clip},
      {"_DINER", {}, "feedback.target", Kind::Clip, 30},
      {"_DINER", {}, "feedback.pointer", Kind::Clip},
      {"_DINER", {}, "feedback.charge", Kind::Clip, 100},
      {"_DINER", {}, "feedback.great", Kind::Clip, 2},
      {"_DINER", {}, "feedbackTxt", Kind::Text},
      {"_DINER", {}, "msg", Kind::Clip, 940},
      {"_DINER", {{"msg", F(S)}}, "msg.clip.t1", Kind::Text},
      {"_DINER", {{"msg", F(S)}}, "msg.clip.t2", Kind::Text},
      {"_DINER", {{"msg", F(S)}}, "msg.clip.t3", Kind::Text},
      {"_DINER", {}, "paused", Kind::Clip},
      {"_DINER", {}, "paused.btn_p1", Kind::Display},
      {"_DINER", {}, "paused.btn_p2", Kind::Display},
      {"_DINER", {}, "paused.btn_p3", Kind::Display},
      {"_DINER", {}, "impSpeech", Kind::Clip, 2},
      {"_DINER", {}, "impSpeech.txt", Kind::Text},
      {"_DINER", {}, "bg.conveyor", Kind::Clip, 149},
      {"_DINER", {}, "bg.target", Kind::Clip, 63},
      {"_DINER", {}, "bg.spring", Kind::Clip, 2},
      {"_DINER", {}, "player", Kind::Clip, 195},
      {"_DINER", {}, "screenRed", Kind::Clip, 2},
      {"_DINER", {}, "chute", Kind::Clip, 2},
      {"_DINER", {}, "chute.clip.foodName", Kind::Text},
      {"_DINER", {}, "streak", Kind::Clip, 2},
      {"_DINER", {}, "streak.streakClip.streakTxt", Kind::Text},
      {"_DINER", {}, "make_btn", Kind::Button},
      {"_DINER", {}, "btn_zt", Kind::Button},
      // the cook clip, on the frames where the code reads each child
      {"Player_62", {}, "hotConv", Kind::Clip, 2},
      {"Player_62", {}, "conveyor", Kind::Clip},
      {"Player_62", {}, "imp", Kind::Clip},
      {"Player_62", {{"", F(std::string("CHARGE"))}}, "range1", Kind::Clip, 100},
      {"Player_62", {{"", F(std::string("CHARGE"))}}, "range2", Kind::Clip, 100},
      {"Player_62", {{"", F(std::string("CHARGE"))}}, "flameBlur", Kind::Clip, 100},
      {"Player_62", {{"", F(std::string("PUNCH"))}}, "punchBurst", Kind::Clip, 21},
      // a dish, a money item, a floating text
      {"_Dish", {}, "food", Kind::Clip},
      {"_Dish", {}, "biteMask", Kind::Clip, 67},
      {"_Dish", {}, "shadow", Kind::Clip},
      {"_TextFeedback", {}, "txt", Kind::Text},
      // a patron
      {"_Patron", {}, "order", Kind::Text},
      {"_Patron", {}, "box", Kind::Clip},
      {"_Patron", {}, "result", Kind::Clip},
      {"_Patron", {}, "result.txt", Kind::Text},
      {"_Patron", {}, "face", Kind::Clip},
      {"_Patron", {}, "face.eyes", Kind::Clip, 25},
      {"_Patron", {}, "face.hair", Kind::Clip, 73},
      {"_Patron", {}, "face.nose", Kind::Clip},
      {"_Patron", {}, "face.skin", Kind::Clip, 13},
      {"_Patron", {}, "face.acc", Kind::Clip, 2},
      {"_Patron", {}, "face.mouth", Kind::Clip},
      // screens
      {"_TITLE", {}, "btn_start", Kind::Clip},
      {"_TITLE", {}, "btn_more", Kind::Clip},
      {"_WIPE", {}, "maskAnim", Kind::Clip},
      {"_COLLECTION", {}, "msg", Kind::Clip, 2},
      {"_CollectionItem", {}, "holder", Kind::Clip},
      {"_CollectionItem", {}, "foodName", Kind::Text},
      {"_ENDROUND", {}, "end_btn", Kind::Button},
      {"_ENDROUND", {}, "device", Kind::Clip},
      {"_ENDROUND", {}, "device.desc", Kind::Text},
      {"_ENDROUND", {}, "device.verdict", Kind::Text},
      {"_ENDROUND", {}, "device.criticName", Kind::Text},
      {"_ENDROUND", {}, "device.tip", Kind::Text},
      {"_ENDROUND", {}, "device.score", Kind::Text},
      {"_ENDROUND", {}, "device.tipText", Kind::Display},
      {"_ENDROUND", {}, "device.scoreText", Kind::Display},
      {"_ENDROUND", {}, "device.rating", Kind::Clip, 6},
      {"_ENDROUND", {}, "device.face", Kind::Clip},
      {"_ENDROUND", {}, "device.face.eyes", Kind::Clip, 25},
      {"_ENDROUND", {}, "device.face.hair", Kind::Clip, 73},
      {"_ENDROUND", {}, "device.face.nose", Kind::Clip},
      {"_ENDROUND", {}, "device.face.skin", Kind::Clip, 13},
      {"_ENDROUND", {}, "device.face.acc", Kind::Clip},
      {"_ENDROUND", {}, "device.inspectorResult", Kind::Clip, 3},
      {"_ENDROUND", {}, "device.msg", Kind::Clip, 3},
      {"_ENDROUND", {}, "device.bt_submit", Kind::Button},
      {"mc_end", {}, "btn_y", Kind::Clip},
      {"mc_end", {}, "btn_n", Kind::Clip},
      {"mc_end", {}, "btn_m", Kind::Clip},
      {"_LoadScreen", {}, "bt_start", Kind::Button},
      {"_LoadScreen", {}, "bar", Kind::Clip},
  };
  for (int i = 1; i <= 16; ++i)
    t.push_back({"_DINER", {}, "bg.a" + std::to_string(i), Kind::Clip, 2});
  for (int i = 0; i <= 3; ++i)
    t.push_back({"_ENDROUND", {}, "device.rev" + std::to_string(i), Kind::Text});
  for (int i = 1; i <= 3; ++i)
    t.push_back({"_ENDROUND", {}, "device.holder" + std::to_string(i), Kind::Clip});
  const char* money[] = {"TIP1",    "TIP2",  "TIP3",  "BAG",    "SILVER1",
                         "SILVER2", "GOLD1", "GOLD2", "PINATA", "BLANK"};
  for (const char* m : money)
    t.push_back({"_Money", {{"", F(std::string(m))}}, "clip", Kind::Clip});
  const char* imp[] = {"appear", "idle", "jump", "laugh", "scream", "suck", "talk"};
  for (const char* l : imp)
    t.push_back({"Player_62", {{"imp", F(std::string(l))}}, "imp.clip", Kind::Clip});
  return t;
}

bool hasKind(const std::shared_ptr<rt::DisplayObject>& o, Kind k) {
  switch (k) {
    case Kind::Clip:
      return std::dynamic_pointer_cast<rt::MovieClip>(o) != nullptr;
    case Kind::Text:
      return std::dynamic_pointer_cast<rt::TextField>(o) != nullptr;
    case Kind::Button:
      return std::dynamic_pointer_cast<rt::SimpleButton>(o) != nullptr;
    case Kind::Display:
      return o != nullptr;
  }
  return false;
}

TEST_F(ClipsTest, EveryChildTheCodeReadsExistsWithItsKindAndFrames) {
  for (const ChildRow& row : childTable()) {
    SCOPED_TRACE(row.cls + " " + row.path);
    auto root = make(row.cls);
    for (const auto& [path, frame] : row.setup) clipAt(*root, path).gotoAndStop(frame);
    auto child = root->findPath(row.path);
    ASSERT_TRUE(child) << "missing";
    EXPECT_TRUE(hasKind(child, row.kind)) << "wrong kind";
    if (row.minFrames > 0) {
      auto clip = std::dynamic_pointer_cast<rt::MovieClip>(child);
      ASSERT_TRUE(clip);
      EXPECT_GE(clip->totalFrames(), row.minFrames);
    }
  }
}

TEST_F(ClipsTest, EveryLabelTheCodePlaysResolves) {
  const std::map<std::string, std::vector<std::string>> labels = {
      {"Player_62", {"IDLE", "CHARGE", "CHARGE_LOOP", "PUNCH"}},
      {"imp_92", {"appear", "idle", "jump", "laugh", "scream", "suck", "talk"}},
      {"warning_189", {"normal", "w1", "w2", "a1", "a2"}},
      {"msgCLip_192", {"start", "critic", "inspector", "tut1", "meter"}},
      {"PatronMouth_209",
       {"talk_male", "eat_male", "smile_male", "barf_male", "talk_female", "eat_female",
        "smile_female", "barf_female"}},
      {"_Money",
       {"TIP1", "TIP2", "TIP3", "BAG", "SILVER1", "SILVER2", "GOLD1", "GOLD2", "PINATA", "BLANK"}}};
  for (const auto& [cls, names] : labels) {
    auto c = make(cls);
    std::set<int> frames;
    for (const auto& l : names) {
      SCOPED_TRACE(cls + " " + l);
      EXPECT_NO_THROW(c->gotoAndStop(l));
      EXPECT_EQ(c->currentLabel(), l);
      frames.insert(c->currentFrame());
    }
    EXPECT_EQ(frames.size(), names.size()) << cls << ": two labels share a frame";
  }
  // the money item's labels are its own frames, in order, each stopped on
  auto money = make("_Money");
  money->gotoAndStop("BLANK");
  EXPECT_EQ(money->currentLabel(), "BLANK");
}

TEST_F(ClipsTest, LabelsSitWhereTheFrameScriptsNeedThem) {
  auto cook = make("Player_62");
  int charge = labelFrame(*cook, "CHARGE"), loop = labelFrame(*cook, "CHARGE_LOOP"),
      punch = labelFrame(*cook, "PUNCH");
  EXPECT_EQ(labelFrame(*cook, "IDLE"), 1);
  EXPECT_GT(charge, 108);
  EXPECT_LT(charge, loop);
  EXPECT_LT(loop, 172);
  EXPECT_GT(punch, 172);
  EXPECT_LE(punch, cook->totalFrames());

  auto alert = make("warning_189");
  int normal = labelFrame(*alert, "normal"), w1 = labelFrame(*alert, "w1"),
      w2 = labelFrame(*alert, "w2"), a1 = labelFrame(*alert, "a1"), a2 = labelFrame(*alert, "a2");
  EXPECT_LE(normal, 2);
  EXPECT_GT(w1, 2);
  EXPECT_LT(w1, 29);
  EXPECT_GT(w2, 29);
  EXPECT_LT(w2, 45);
  EXPECT_GT(a1, 45);
  EXPECT_LT(a1, 64);
  EXPECT_GT(a2, 64);
  EXPECT_LT(a2, 72);
  EXPECT_EQ(alert->currentLabel(), "normal");

  // each banner starts after a stop frame and plays to the next one
  auto msg = make("msgCLip_192");
  const std::vector<int> stops = {1, 123, 242, 484, 720, 843, 940};
  std::set<size_t> segments;
  for (const char* l : {"start", "critic", "inspector", "tut1", "meter"}) {
    int f = labelFrame(*msg, l);
    auto seg = std::upper_bound(stops.begin(), stops.end(), f) - stops.begin();
    EXPECT_EQ(std::count(stops.begin(), stops.end(), f), 0) << l << " sits on a stop frame";
    EXPECT_TRUE(segments.insert(seg).second) << l << " shares a segment";
  }

  // the imp's animations each have their inner clip, on every frame of them; the jump's is
  // exactly as long as its stop
  auto imp = make("imp_92");
  for (int f = labelFrame(*imp, "appear"); f <= imp->totalFrames(); ++f) {
    imp->gotoAndStop(f);
    EXPECT_NE(imp->find<rt::MovieClip>("clip"), nullptr) << "frame " << f;
  }
  imp->gotoAndStop("jump");
  auto jump = imp->child<rt::MovieClip>("clip");
  EXPECT_EQ(jump->totalFrames(), 29);
  for (const char* l : {"talk", "scream"}) {
    imp->gotoAndStop(l);
    EXPECT_GE(imp->child<rt::MovieClip>("clip")->totalFrames(), 10) << l;
  }
}

TEST_F(ClipsTest, FrameScriptsDoWhatTheTableSaysAndTheTableWhatTheGameNeeds) {
  auto& lib = runtime_.library();
  const auto& table = clips::frameScripts();
  // Entering `frame` from a fresh clip stops there (no target) or plays on from `play`.
  auto behaves = [&](const std::string& cls, int frame, const std::optional<rt::FrameRef>& play) {
    SCOPED_TRACE(cls + " frame " + std::to_string(frame));
    ASSERT_TRUE(lib.has(cls));
    auto c = make(cls);
    if (frame == 1) {
      // the first frame's script ran when the clip was made
      ASSERT_FALSE(play);
      EXPECT_EQ(c->currentFrame(), 1);
      EXPECT_FALSE(c->isPlaying());
      return;
    }
    c->gotoAndPlay(frame);
    if (!play) {
      EXPECT_EQ(c->currentFrame(), frame);
      EXPECT_FALSE(c->isPlaying());
    } else {
      auto probe = make(cls);
      probe->gotoAndStop(*play);
      EXPECT_NE(probe->currentFrame(), frame);
      EXPECT_EQ(c->currentFrame(), probe->currentFrame());
      EXPECT_TRUE(c->isPlaying());
    }
  };

  // Every class's definition registers exactly the table's frames, and each runs as its row says.
  for (const std::string& cls : lib.classNames()) {
    std::set<int> registered, listed;
    for (const auto& [f, script] : lib.definition(cls)->scripts) registered.insert(f);
    if (auto it = table.find(cls); it != table.end())
      for (const auto& row : it->second) listed.insert(row.frame);
    EXPECT_EQ(registered, listed) << cls;
  }
  for (const auto& [cls, rows] : table)
    for (const auto& row : rows)
      behaves(cls, row.frame, row.stop ? std::nullopt : std::optional<rt::FrameRef>(row.target));

  // What the game needs, written out: the loops, the title held on its first frame, stops deep in
  // long timelines, and classes with no script at all.
  using L = std::string;
  const struct {
    const char* cls;
    int frame;
    std::optional<rt::FrameRef> play;  // none: stop
  } needed[] = {
      {"Player_62", 108, 1},  // the idle animation loops
      {"Player_62", 172, L("CHARGE_LOOP")},
      {"conveyorTarget_31", 1, std::nullopt},
      {"conveyorTarget_31", 63, 41},
      {"warning_189", 2, std::nullopt},
      {"warning_189", 29, L("w1")},
      {"warning_189", 72, L("a2")},
      {"_TITLE", 1, std::nullopt},
      {"_BUMP", 163, std::nullopt},
      {"PatronMouth_209", 202, std::nullopt},
      {"msgCLip_192", 940, std::nullopt},
      {"imp_92", 52, std::nullopt},
      {"stars4_231", 136, std::nullopt},
      {"mc_ee_1", 1, std::nullopt},
  };
  for (const auto& n : needed) {
    behaves(n.cls, n.frame, n.play);
    const auto it = table.find(n.cls);
    ASSERT_NE(it, table.end()) << n.cls;
    const auto row = std::find_if(it->second.begin(), it->second.end(),
                                  [&](const auto& r) { return r.frame == n.frame; });
    ASSERT_NE(row, it->second.end()) << n.cls << " frame " << n.frame;
    EXPECT_EQ(row->stop, !n.play) << n.cls << " frame " << n.frame;
    if (n.play) {
      EXPECT_EQ(row->target, *n.play) << n.cls << " frame " << n.frame;
    }
  }
  EXPECT_EQ(table.at("PatronMouth_209").size(), 10u);
  EXPECT_EQ(table.at("msgCLip_192").size(), 7u);
  for (const char* cls : {"_DINER", "_Dish", "_Money", "_WIPE", "_ENDROUND", "mc_end"}) {
    EXPECT_FALSE(table.count(cls)) << cls;
    EXPECT_TRUE(lib.definition(cls)->scripts.empty()) << cls;
  }
  // The 51 timeline classes with scripts and three library clips (title, bump, load screen).
  EXPECT_EQ(table.size(), 51u + 3u);
}

TEST_F(ClipsTest, EveryLibraryClipIsDefined) {
  for (const char* c : {"_DINER", "_Dish", "_Money", "_TextFeedback", "_Patron", "_TITLE", "_WIPE",
                        "_COLLECTION", "_CollectionItem", "_ENDROUND", "mc_end"}) {
    SCOPED_TRACE(c);
    auto clip = make(c);
    EXPECT_EQ(clip->className(), c);
    EXPECT_EQ(clip->currentFrame(), 1);
  }
}

TEST_F(ClipsTest, OneShotClipsPlayedFromTwoComeBackToRestOnFrameOne) {
  for (const char* cls : {"streak_179", "Chute_177", "Springboard_Anim_56", "hotConveyor_65",
                          "great_201", "PanBig_41", "Pot1_47", "FarDishes_53"}) {
    SCOPED_TRACE(cls);
    auto c = make(cls);
    c->gotoAndPlay(2);
    run(c, c->totalFrames() + 5);
    EXPECT_EQ(c->currentFrame(), 1);
    EXPECT_FALSE(c->isPlaying());
    runtime_.stage().removeChild(c);
  }
  // the punch ends by running on to the idle loop
  auto cook = make("Player_62");
  cook->gotoAndPlay("PUNCH");
  run(cook, cook->totalFrames() - cook->currentFrame() + 1);
  EXPECT_EQ(cook->currentLabel(), "IDLE");
  EXPECT_TRUE(cook->isPlaying());
  runtime_.stage().removeChild(cook);
}

TEST_F(ClipsTest, LoopsRunAsTheirScriptsSay) {
  auto cook = make("Player_62");
  run(cook, 120);  // idle: 107 frames and around again
  EXPECT_LT(cook->currentFrame(), 108);
  cook->gotoAndPlay("CHARGE");
  run(cook, 200);
  EXPECT_EQ(cook->currentLabel(), "CHARGE_LOOP");
  runtime_.stage().removeChild(cook);

  auto target = make("conveyorTarget_31");
  target->gotoAndPlay(2);
  run(target, 61);  // entering 63 goes back to 41
  EXPECT_EQ(target->currentFrame(), 41);
  run(target, 100);
  EXPECT_GE(target->currentFrame(), 41);
  EXPECT_LT(target->currentFrame(), 63);
  runtime_.stage().removeChild(target);

  auto alert = make("warning_189");
  EXPECT_EQ(alert->currentFrame(), 1);
  alert->gotoAndPlay(1);
  run(alert, 3);
  EXPECT_EQ(alert->currentFrame(), 2);
  alert->gotoAndPlay("w1");
  run(alert, 200);
  EXPECT_EQ(alert->currentLabel(), "w1");
  alert->gotoAndPlay("a2");
  run(alert, 200);
  EXPECT_EQ(alert->currentLabel(), "a2");
  runtime_.stage().removeChild(alert);

  auto title = make("_TITLE");
  run(title, 50);
  EXPECT_EQ(title->currentFrame(), 1);
}

TEST_F(ClipsTest, TextWrittenBeforeAGotoSurvivesIt) {
  auto diner = make("_DINER");
  run(diner, 1);
  auto chute = diner->child<rt::MovieClip>("chute");
  auto name = diner->path<rt::TextField>("chute.clip.foodName");
  name->setText("Tip");
  chute->gotoAndPlay(2);
  run(diner, 20);
  EXPECT_EQ(diner->path<rt::TextField>("chute.clip.foodName").get(), name.get());
  EXPECT_EQ(name->text(), "Tip");

  auto streak = diner->child<rt::MovieClip>("streak");
  auto banner = diner->path<rt::TextField>("streak.streakClip.streakTxt");
  banner->setText("COOK STREAK : 3!");
  streak->gotoAndPlay(2);
  run(diner, 30);
  EXPECT_EQ(diner->path<rt::TextField>("streak.streakClip.streakTxt")->text(), "COOK STREAK : 3!");

  auto speech = diner->child<rt::MovieClip>("impSpeech");
  auto words = speech->child<rt::TextField>("txt");
  words->setText("A long remark that needs the bigger of the two bubbles here");
  speech->gotoAndStop(2);
  EXPECT_EQ(speech->child<rt::TextField>("txt").get(), words.get());

  // the shift banner is written right after its goto
  auto msg = diner->child<rt::MovieClip>("msg");
  msg->gotoAndPlay("start");
  diner->path<rt::TextField>("msg.clip.t2")->setText("SHIFT #2");
  run(diner, 30);
  EXPECT_EQ(diner->path<rt::TextField>("msg.clip.t2")->text(), "SHIFT #2");

  // a floating amount added to a money item stays when the item is cashed
  auto money = make("_Money");
  money->gotoAndStop("GOLD1");
  auto amount = make("_TextFeedback");
  money->addChild(amount);
  money->gotoAndStop("BLANK");
  EXPECT_TRUE(money->contains(amount.get()));
}

TEST_F(ClipsTest, TheCookClipKeepsItsBeltAndImpOnEveryFrame) {
  auto cook = make("Player_62");
  auto belt = cook->child<rt::MovieClip>("conveyor");
  auto imp = cook->child<rt::MovieClip>("imp");
  auto dish = make("_Dish");
  belt->addChildAt(dish, 0);
  for (int f = 1; f <= cook->totalFrames(); ++f) {
    cook->gotoAndStop(f);
    ASSERT_EQ(cook->child<rt::MovieClip>("conveyor").get(), belt.get()) << f;
    ASSERT_EQ(cook->child<rt::MovieClip>("imp").get(), imp.get()) << f;
  }
  EXPECT_TRUE(belt->contains(dish.get()));
  // dishes move in stage coordinates: the cook clip and its belt sit unmoved at the origin
  auto diner = make("_DINER");
  for (const char* p : {"player", "player.conveyor"}) {
    auto o = diner->findPath(p);
    EXPECT_EQ(o->x(), 0);
    EXPECT_EQ(o->y(), 0);
    EXPECT_EQ(o->scaleX(), 1);
    EXPECT_EQ(o->scaleY(), 1);
    EXPECT_EQ(o->rotation(), 0);
  }
}

TEST_F(ClipsTest, ArtDetailsTheCodeDependsOn) {
  // the wipe's mask is empty from frame 11 on, and its timeline runs long past it
  auto wipe = make("_WIPE");
  EXPECT_GT(wipe->totalFrames(), 100);
  run(wipe, 10);
  EXPECT_EQ(wipe->currentFrame(), 11);
  EXPECT_EQ(wipe->child<rt::MovieClip>("maskAnim")->numChildren(), 0);

  // a dish's bites mask its picture holder
  auto dish = make("_Dish");
  EXPECT_EQ(dish->child<rt::MovieClip>("food")->mask().get(),
            dish->child<rt::MovieClip>("biteMask").get());

  // a face's accessory shows nothing on frame 1; a patron's order wraps in its box
  auto patron = make("_Patron");
  EXPECT_EQ(patron->path<rt::MovieClip>("face.acc")->numChildren(), 0);
  auto order = patron->child<rt::TextField>("order");
  order->setText("Beach Ball Stuffed With Clams");
  EXPECT_LE(order->numLines(), 3);

  // a collection cell shows one frame of the 594 x 99 strip it is given
  auto cell = make("_CollectionItem");
  auto window = cell->child<rt::MovieClip>("holder")->scrollRect();
  ASSERT_TRUE(window);
  EXPECT_GE(window->x, 99);
  EXPECT_LE(window->right(), 198);
  EXPECT_LE(window->height, 99);

  // the doneness meter's pointer and target move along a 270-wide track from 0
  auto diner = make("_DINER");
  EXPECT_EQ(diner->path<rt::MovieClip>("feedback.target")->x(), 0);
  EXPECT_EQ(diner->path<rt::MovieClip>("feedback.pointer")->x(), 0);
}

// A dish's bite mask is one shape over the whole meal. On every frame it draws what the mask of
// that frame draws, and its drawing changes (so it is rasterised again) only when a bite changes
// the mask's look.
TEST_F(ClipsTest, TheBiteMaskKeepsItsShapeAndRedrawsOnlyWhenItsLookChanges) {
  auto pixels = [](const std::function<void(cairo_t*)>& draw) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, 150, 150);
    cairo_t* cr = cairo_create(s);
    cairo_translate(cr, 75, 100);
    draw(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    const unsigned char* d = cairo_image_surface_get_data(s);
    std::vector<unsigned char> px(d, d + cairo_image_surface_get_stride(s) * 150);
    cairo_surface_destroy(s);
    return px;
  };
  auto mask = make("BiteMask_8");
  std::shared_ptr<rt::Shape> kept;
  uint64_t version = 0;
  // played through the meal, then each frame by a goto, backwards
  std::vector<int> frames;
  for (int f = 1; f <= clipart::kBiteFrames; ++f) frames.push_back(f);
  for (int f = clipart::kBiteFrames; f >= 1; --f) frames.push_back(f);
  for (size_t i = 0; i < frames.size(); ++i) {
    const int f = frames[i];
    SCOPED_TRACE("frame " + std::to_string(f));
    if (i == 0)
      mask->gotoAndPlay(1);
    else if (i < size_t(clipart::kBiteFrames))
      run(mask, 1);
    else
      mask->gotoAndStop(f);
    ASSERT_EQ(mask->currentFrame(), f);
    ASSERT_EQ(mask->numChildren(), 1);
    auto shape = std::dynamic_pointer_cast<rt::Shape>(mask->getChildAt(0));
    ASSERT_NE(shape, nullptr);
    if (!kept) kept = shape, version = shape->contentVersion();
    EXPECT_EQ(shape.get(), kept.get()) << "a new shape instead of the kept one";
    EXPECT_EQ(pixels(shape->drawing()), pixels([f](cairo_t* cr) { clipart::biteMask(cr, f); }));
    EXPECT_EQ(shape->opaqueFill, f <= 1);
    if (i > 0) {
      const bool newLook = clipart::biteMaskLook(f) != clipart::biteMaskLook(frames[i - 1]);
      EXPECT_EQ(shape->contentVersion() != version, newLook);
    }
    version = shape->contentVersion();
  }
}

// Clips that show a sheet's frames one after another keep one piece over the run and turn it to
// each frame's picture. Played through and then visited by gotos, the kept piece must draw on
// every frame exactly what a piece made fresh for that frame's picture draws.
TEST_F(ClipsTest, AKeptSheetPieceDrawsWhatAFreshOneWould) {
  struct Row {
    std::string cls, child, sheet;
    std::function<int(int)> look;  // the picture each frame shows
    int first, last;
  };
  auto same = [](int f) { return f; };
  const std::vector<Row> rows = {
      {"PatronMouth_209", "lips", "mouth", same, 1, clipart::sheet("mouth").frames},
      {"Springboard_Anim_56", "plate", "spring", same, 1, 14},
      {"Chute_177", "flap", "chute_flap", [](int f) { return f == 1 || f >= 10 ? 1 : f - 1; }, 1,
       45},
      {"great_201", "burst", "great", [](int f) { return f - 1; }, 2, 17},
      {"Imp_Poof_Anim_113", "puff", "poof", same, 1, 23},
      {"Imp_Excitement_Anim_93", "body", "imp_body",
       [](int f) { return f <= 4    ? 4
                          : f <= 20 ? 5
                          : f <= 24 ? 4
                                    : 2; }, 1, 29},
  };
  const clips::Art art(runtime_.assets());
  constexpr int kSize = 400;
  auto pixels = [&](const rt::DisplayObject& o) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize);
    cairo_t* cr = cairo_create(s);
    runtime_.compositor().render(o, cr, rt::Matrix(1, 0, 0, 1, kSize / 2, kSize / 2));
    cairo_destroy(cr);
    cairo_surface_flush(s);
    const unsigned char* d = cairo_image_surface_get_data(s);
    std::vector<unsigned char> px(d, d + cairo_image_surface_get_stride(s) * kSize);
    cairo_surface_destroy(s);
    return px;
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.cls);
    auto clip = make(row.cls);
    std::shared_ptr<rt::DisplayObject> kept;
    auto check = [&](int f) {
      SCOPED_TRACE("frame " + std::to_string(f));
      if (f < row.first || f > row.last) {
        kept.reset();  // the span was left: the next one is made anew
        return;
      }
      auto piece = clip->getChildByName(row.child);
      ASSERT_NE(piece, nullptr);
      if (!kept) kept = piece;
      EXPECT_EQ(piece.get(), kept.get()) << "a new piece instead of the kept one";
      auto fresh = art.piece(row.sheet, row.look(f));
      fresh->timelineSetTransform(piece->x(), piece->y(), piece->scaleX(), piece->scaleY(),
                                  piece->rotation(), piece->alpha());
      EXPECT_EQ(pixels(*piece), pixels(*fresh));
    };
    // played as its frame scripts lead it, then each frame by a goto
    clip->gotoAndPlay(row.first);
    check(clip->currentFrame());
    for (int i = row.first; i <= row.last; ++i) {
      run(clip, 1);
      check(clip->currentFrame());
    }
    for (int f = row.last; f >= row.first; --f) {
      clip->gotoAndStop(f);
      check(f);
    }
  }
}

// Runs of a sheet's frames shown by one kept piece place it on every frame just as a piece made
// for each run and moved by the run's own keys was placed: tweens that aim past a run's end,
// a run without keys and keys that start after their run does.
TEST_F(ClipsTest, PieceRunsPlaceTheirPieceAsOnePiecePerRunDid) {
  using clips::at;
  using clips::tweenFrom;
  const clips::Art art(runtime_.assets());
  const std::vector<clips::PieceRun> runs = {
      {1, 9, 2, {tweenFrom(1, 3, 4, 1, 0, 0.5), tweenFrom(5, -7, 2.5, 1.3, 20), at(20, 0, 0)}},
      {10, 12, 3, {}},
      {13, 20, 1, {tweenFrom(15, 10, 10, 0.5), at(18, 2, 1, 1, -30, 0.25)}},
  };
  clips::ClipBuilder kept("(runs)", 20);
  kept.pieceRuns("arm", art, "arm", runs);
  clips::ClipBuilder apart("(apart)", 20);
  for (const auto& r : runs)
    apart.add(
        "arm", [art, r] { return art.piece("arm", r.frame); }, r.keys, r.first, r.last);
  auto a = clips::instance(std::make_shared<const rt::ClipDef>(kept.build()));
  auto b = clips::instance(std::make_shared<const rt::ClipDef>(apart.build()));
  a->enterFirstFrame();
  b->enterFirstFrame();
  auto first = a->getChildByName("arm");
  for (int f = 1; f <= 20; ++f) {
    SCOPED_TRACE("frame " + std::to_string(f));
    a->gotoAndStop(f);
    b->gotoAndStop(f);
    auto p = a->getChildByName("arm"), q = b->getChildByName("arm");
    ASSERT_NE(p, nullptr);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(p, first);
    EXPECT_EQ(p->x(), q->x());
    EXPECT_EQ(p->y(), q->y());
    EXPECT_EQ(p->scaleX(), q->scaleX());
    EXPECT_EQ(p->scaleY(), q->scaleY());
    EXPECT_EQ(p->rotation(), q->rotation());
    EXPECT_EQ(p->alpha(), q->alpha());
    auto pb = std::dynamic_pointer_cast<rt::Sprite>(p)->getChildAt(0);
    auto qb = std::dynamic_pointer_cast<rt::Sprite>(q)->getChildAt(0);
    EXPECT_EQ(pb->scrollRect(), qb->scrollRect());
    EXPECT_EQ(pb->x(), qb->x());
    EXPECT_EQ(pb->y(), qb->y());
  }
}

TEST_F(ClipsTest, TheRoundDisplayDrawsFromThePack) {
  auto diner = make("_DINER");
  diner->child<rt::MovieClip>("paused")->setVisible(false);
  runtime_.stage().addChild(diner);
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 700, 600);
  runtime_.compositor().renderStage(runtime_.stage(), s);
  cairo_surface_flush(s);
  auto* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s));
  int stride = cairo_image_surface_get_stride(s) / 4;
  // the belt's dark surface under the grill and the counter's light ledge
  uint32_t belt = px[390 * stride + 100], ledge = px[575 * stride + 350];
  EXPECT_LT((belt >> 16) & 255, 120u);
  EXPECT_GT((ledge >> 16) & 255, 150u);
  cairo_surface_destroy(s);
}

}  // namespace
