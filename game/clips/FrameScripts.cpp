/*
 * Keeps one table of what clip classes do on which frame, and turns its rows into functions for
 * the timeline. frameScripts() builds the table on its first call and returns the same one from
 * then on; scriptsOf() makes a stop or a jump for each row of a class. The jumps point into the
 * table, so its rows must not move or change once built.
 */
#include "clips/FrameScripts.h"

namespace clips {

namespace {

std::vector<FrameScriptRow> stops(std::initializer_list<int> frames) {
  std::vector<FrameScriptRow> v;
  for (int f : frames) v.push_back({f, true, 1});
  return v;
}

std::map<std::string, std::vector<FrameScriptRow>> makeTable() {
  std::map<std::string, std::vector<FrameScriptRow>> t;
  // Frame 108 ends the idle and returns to 1. Frame 172 returns to the label on frame 140, so the
  // charge repeats until something else moves the playhead.
  t["Player_62"] = {{108, false, 1}, {172, false, std::string("CHARGE_LOOP")}};
  t["conveyorTarget_31"] = {{1, true, 1}, {63, false, 41}};
  // Rests on frame 2. Each other row sits on the last frame of a labelled stretch and returns to
  // its start, as 45 does to "w2" on frame 30.
  t["warning_189"] = {{2, true, 1},
                      {29, false, std::string("w1")},
                      {45, false, std::string("w2")},
                      {64, false, std::string("a1")},
                      {72, false, std::string("a2")}};
  // The title registers its one script (named after frame 49) on frame 1.
  t["_TITLE"] = stops({1});
  t["_BUMP"] = stops({163});
  t["_LoadScreen"] = stops({1});
  t["BiteMask_8"] = stops({1, 67});
  t["Imp_Excitement_Anim_93"] = stops({29});
  // One frame past the puff's 23 pictures, so the clip comes to rest showing nothing.
  t["Imp_Poof_Anim_113"] = stops({24});
  t["PatronMouth_209"] = stops({1, 9, 50, 90, 96, 110, 118, 159, 196, 202});
  t["PatronSkin_208"] = stops({13});
  t["PunchFlameBurst_79"] = stops({21});
  t["TQL_Logo_12"] = stops({95});
  t["imp_92"] = stops({1, 52});
  // A stop follows each banner on an empty frame: the one shown over 2..122 comes to rest on 123.
  t["msgCLip_192"] = stops({1, 123, 242, 484, 720, 843, 940});
  t["target_203"] = stops({30});
  for (const char* c :
       {"stars0_226", "stars1_228", "stars2_229", "stars3_230", "stars4_231", "stars5_232"})
    t[c] = stops({136});
  // These wait on frame 1 until told to move. The pictures of great_201 start on frame 2, so it
  // waits unseen.
  for (const char* c : {"Chute_177",
                        "Conveyor_Anim_27",
                        "FarDishes_53",
                        "PanBig_41",
                        "PanSmall_39",
                        "PatronEyes_211",
                        "PatronFace_207",
                        "PatronHair_212",
                        "PatronNose_210",
                        "PerformanceMeter_187",
                        "Plates1_51",
                        "Plates2_49",
                        "Plates3_52",
                        "Pot1_47",
                        "Pot2_43",
                        "Pot3_45",
                        "Spat1_33",
                        "Spat2_35",
                        "Spat3_37",
                        "Springboard_Anim_56",
                        "accessories_213",
                        "bar_247",
                        "collectionMSG_5",
                        "great_201",
                        "hotConveyor_65",
                        "iPadMSG_234",
                        "impSpeechBubble_199",
                        "inspectorText_233",
                        "overallPerfBar_188",
                        "screenRed_181",
                        "streak_179",
                        "mc_ee_1"})
    t[c] = stops({1});
  return t;
}

}  // namespace

const std::map<std::string, std::vector<FrameScriptRow>>& frameScripts() {
  static const auto table = makeTable();
  return table;
}

std::map<int, rt::FrameScript> scriptsOf(const std::string& className) {
  std::map<int, rt::FrameScript> out;
  // A class without rows gives an empty map, not an error, as for unregistered clips such as "(imp
  // idle)".
  auto it = frameScripts().find(className);
  if (it == frameScripts().end()) return out;
  // s must be a reference: the jump below keeps its address, which would dangle if s were a copy.
  for (const FrameScriptRow& s : it->second) {
    if (s.stop)
      out[s.frame] = [](rt::MovieClip& m) { m.stop(); };
    else
      // The row, not a copy of its target: a frame label would be a string to copy each time
      // the script runs. The table lives as long as the program.
      out[s.frame] = [row = &s](rt::MovieClip& m) { m.gotoAndPlay(row->target); };
  }
  return out;
}

}  // namespace clips
