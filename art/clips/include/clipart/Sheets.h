// The drawn pieces of the timeline clips, as sheets of equal frames. The art builder renders
// every sheet to clips/<name>.png of the art pack; the clip definitions cut frames out of those
// images with the same table, so geometry lives in one place.
#pragma once

#include <cairo.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace clipart {

// A punch shakes the diner up and down by less than this many pixels; its backdrop reaches this
// far above and below the stage, so a shake never shows what lies behind it.
constexpr int kShakeReach = 25;

// The patrons' face parts are drawn at this size of a head 68 px wide, as a seat shows them.
constexpr double kFaceScale = 0.85;
// The end of a round shows the critic's face at this size of a seat's, from parts drawn at that
// size: the sheets of the same names with this prefix ("end_face_eyes", ...).
constexpr double kEndFaceScale = 1.25;
constexpr const char* kEndFacePrefix = "end_face_";

struct Sheet {
  std::string name;
  int frames = 1;
  int width = 0, height = 0;        // one frame
  double originX = 0, originY = 0;  // registration point inside a frame
  // Draws frame `frame` (1-based) with the registration point at (0, 0).
  std::function<void(cairo_t*, int frame)> draw;
};

struct Cell {
  int x = 0, y = 0, w = 0, h = 0;
};

// Every sheet, in a fixed order.
const std::vector<Sheet>& sheets();
// The sheet of that name; raises std::out_of_range when there is none.
const Sheet& sheet(std::string_view name);
// Frames per row of the sheet image.
int columns(const Sheet& s);
int imageWidth(const Sheet& s);
int imageHeight(const Sheet& s);
// Where frame `frame` (1-based) lies in the sheet image.
Cell cell(const Sheet& s, int frame);
// The looks of a drawn button. The "button" sheet holds each label's up and down pictures in
// pairs, then every label's over picture; "punch_button" and "pause_button" are up, down, over.
enum class ButtonLook { Up, Down, Over };
int textButtonFrame(int label, ButtonLook look);
int roundButtonFrame(ButtonLook look);

// Path of the sheet image inside the art pack.
std::string packPath(const Sheet& s);

// Renders the whole sheet image (premultiplied ARGB32); the caller destroys it. Text and emoji
// need the fonts set up first (setFonts).
cairo_surface_t* render(const Sheet& s);

// Fonts for the drawn texts and glyphs; only the art builder draws sheets.
void setFonts(const std::string& dejavuDir, const std::string& emojiFont);

}  // namespace clipart
