// Draws the schematic pictures of the window descriptions and the channel
// lamps of the Channels menu, and writes them into the resources:
//   make_pictures <resources dir>
//     pictures/ZUZ_2D_Probes.jpg  emitter and two receivers, side view
//     pictures/ZUZ_3D_Probes.jpg  emitter and three receivers, top view
//     pictures/Usf_Setup.jpg      hydrophone scanned across the beam at a slice depth
//     pictures/Field_Image_1D.jpg velocity field of a one-probe simulation
//     pictures/Field_Image_2D.jpg velocity field of a 2D/3D simulation
//     pictures/ZUZ_MD_Probe_Def_Image.jpg  the beam values of a catalogue probe
//     bitmaps/Channel_green.png, bitmaps/CHANNEL_RED.png
// Everything is drawn three times larger and reduced, which smooths the edges.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <numbers>
#include <string>
#include <vector>

namespace {

struct Rgb {
  uint8_t r, g, b;
};

constexpr Rgb Paper{244, 241, 236};
constexpr Rgb Ink{40, 36, 48};
constexpr Rgb Steel{150, 150, 160};
constexpr Rgb Probe{88, 72, 128};
constexpr Rgb Beam{170, 205, 235};
constexpr Rgb Receive{200, 80, 40};
constexpr Rgb Target{210, 30, 30};
constexpr Rgb Water{222, 234, 242};

constexpr int Scale = 3;

class Canvas {
 public:
  Canvas(int W, int H, Rgb Ground) : w_(W * Scale), h_(H * Scale), px_(static_cast<size_t>(w_) * h_, Ground) {}

  // Coordinates are those of the final picture; thickness in its pixels.
  void Rect(double X0, double Y0, double X1, double Y1, Rgb C) {
    Fill_Poly({{X0, Y0}, {X1, Y0}, {X1, Y1}, {X0, Y1}}, C);
  }
  void Disc(double X, double Y, double R, Rgb C) {
    const int x0 = static_cast<int>((X - R) * Scale), x1 = static_cast<int>((X + R) * Scale) + 1;
    const int y0 = static_cast<int>((Y - R) * Scale), y1 = static_cast<int>((Y + R) * Scale) + 1;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const double dx = x + 0.5 - X * Scale, dy = y + 0.5 - Y * Scale;
        if (dx * dx + dy * dy <= R * R * Scale * Scale) Put(x, y, C);
      }
  }
  void Line(double X0, double Y0, double X1, double Y1, double Thick, Rgb C) {
    const double Len = std::hypot(X1 - X0, Y1 - Y0);
    if (Len <= 0) return;
    const double nx = -(Y1 - Y0) / Len * Thick / 2, ny = (X1 - X0) / Len * Thick / 2;
    Fill_Poly({{X0 + nx, Y0 + ny}, {X1 + nx, Y1 + ny}, {X1 - nx, Y1 - ny}, {X0 - nx, Y0 - ny}}, C);
  }
  void Dashed(double X0, double Y0, double X1, double Y1, double Thick, Rgb C, double Dash = 6) {
    const double Len = std::hypot(X1 - X0, Y1 - Y0);
    for (double s = 0; s < Len; s += 2 * Dash) {
      const double e = std::min(Len, s + Dash);
      Line(X0 + (X1 - X0) * s / Len, Y0 + (Y1 - Y0) * s / Len, X0 + (X1 - X0) * e / Len, Y0 + (Y1 - Y0) * e / Len,
           Thick, C);
    }
  }
  // A line with an arrow head at its end (and at its start when Both).
  void Arrow(double X0, double Y0, double X1, double Y1, Rgb C, bool Both) {
    Line(X0, Y0, X1, Y1, 1.5, C);
    Head(X0, Y0, X1, Y1, C);
    if (Both) Head(X1, Y1, X0, Y0, C);
  }
  // A probe: a rectangle W wide and L long whose face centre is (X, Y),
  // pointing along angle A (radians, 0 = straight down).
  void Probe_Body(double X, double Y, double A, double W, double L, Rgb C) {
    const double dx = std::sin(A), dy = std::cos(A);  // towards the face
    const double px = dy * W / 2, py = -dx * W / 2;
    const double bx = X - dx * L, by = Y - dy * L;
    Fill_Poly({{X + px, Y + py}, {X - px, Y - py}, {bx - px, by - py}, {bx + px, by + py}}, C);
    Line(X + px, Y + py, X - px, Y - py, 3, Ink);  // the active face
  }
  void Fill_Poly(const std::vector<std::array<double, 2>>& P, Rgb C) {
    double ymin = 1e9, ymax = -1e9;
    for (const auto& p : P) ymin = std::min(ymin, p[1]), ymax = std::max(ymax, p[1]);
    for (int y = static_cast<int>(ymin * Scale); y <= static_cast<int>(ymax * Scale) + 1; ++y) {
      const double yc = (y + 0.5) / Scale;
      std::vector<double> xs;
      for (size_t i = 0; i < P.size(); ++i) {
        const auto& a = P[i];
        const auto& b = P[(i + 1) % P.size()];
        if ((a[1] <= yc && b[1] > yc) || (b[1] <= yc && a[1] > yc))
          xs.push_back(a[0] + (yc - a[1]) * (b[0] - a[0]) / (b[1] - a[1]));
      }
      std::sort(xs.begin(), xs.end());
      for (size_t i = 0; i + 1 < xs.size(); i += 2)
        for (int x = static_cast<int>(std::lround(xs[i] * Scale)); x < std::lround(xs[i + 1] * Scale); ++x)
          Put(x, y, C);
    }
  }
  // Capitals, digits and a few signs from a 5 x 7 font, Size picture pixels
  // per font pixel, centred on X.
  void Text(double X, double Y, const std::string& S, double Size, Rgb C) {
    const double W = S.size() * 6 * Size - Size;
    double x = X - W / 2;
    for (char ch : S) {
      const auto g = Glyphs().find(ch);
      if (g != Glyphs().end())
        for (int r = 0; r < 7; ++r)
          for (int c = 0; c < 5; ++c)
            if (g->second[r] & (0x10 >> c)) Rect(x + c * Size, Y + r * Size, x + (c + 1) * Size, Y + (r + 1) * Size, C);
      x += 6 * Size;
    }
  }

  // Reduced to the final size (mean of each Scale x Scale block).
  std::vector<uint8_t> Pixels(int& W, int& H) const {
    W = w_ / Scale;
    H = h_ / Scale;
    std::vector<uint8_t> out(static_cast<size_t>(W) * H * 3);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        int s[3] = {0, 0, 0};
        for (int j = 0; j < Scale; ++j)
          for (int i = 0; i < Scale; ++i) {
            const Rgb& p = px_[static_cast<size_t>(y * Scale + j) * w_ + x * Scale + i];
            s[0] += p.r, s[1] += p.g, s[2] += p.b;
          }
        for (int k = 0; k < 3; ++k) out[(static_cast<size_t>(y) * W + x) * 3 + k] = static_cast<uint8_t>(s[k] / (Scale * Scale));
      }
    return out;
  }

 private:
  void Put(int x, int y, Rgb C) {
    if (x >= 0 && y >= 0 && x < w_ && y < h_) px_[static_cast<size_t>(y) * w_ + x] = C;
  }
  void Head(double X0, double Y0, double X1, double Y1, Rgb C) {
    const double Len = std::hypot(X1 - X0, Y1 - Y0);
    const double ux = (X1 - X0) / Len, uy = (Y1 - Y0) / Len;
    Fill_Poly({{X1, Y1}, {X1 - ux * 8 - uy * 4, Y1 - uy * 8 + ux * 4}, {X1 - ux * 8 + uy * 4, Y1 - uy * 8 - ux * 4}}, C);
  }
  static const std::map<char, std::array<uint8_t, 7>>& Glyphs() {
    static const std::map<char, std::array<uint8_t, 7>> G{
        {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
        {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},
        {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}}, {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
        {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
        {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
        {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11}},
        {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
        {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}}, {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
        {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}}, {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
        {'V', {0x11, 0x11, 0x11, 0x0A, 0x0A, 0x04, 0x04}}, {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}},
        {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
        {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
        {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
        {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
        {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}}, {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}},
        {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}}, {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
        {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}}, {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}},
        {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}}, {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}},
        {' ', {0, 0, 0, 0, 0, 0, 0}}};
    return G;
  }

  int w_, h_;
  std::vector<Rgb> px_;
};

bool Write_Jpeg(const std::string& Path, const Canvas& C) {
  int W = 0, H = 0;
  std::vector<uint8_t> Px = C.Pixels(W, H);
  FILE* f = std::fopen(Path.c_str(), "wb");
  if (f == nullptr) return false;
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr jerr{};
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, f);
  cinfo.image_width = static_cast<JDIMENSION>(W);
  cinfo.image_height = static_cast<JDIMENSION>(H);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 92, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW Row = &Px[static_cast<size_t>(cinfo.next_scanline) * W * 3];
    jpeg_write_scanlines(&cinfo, &Row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return std::fclose(f) == 0;
}

void Chunk(std::vector<uint8_t>& Out, const char* Type, const std::vector<uint8_t>& Data) {
  auto Be32 = [&Out](uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) Out.push_back(static_cast<uint8_t>(v >> s));
  };
  Be32(static_cast<uint32_t>(Data.size()));
  const size_t Start = Out.size();
  Out.insert(Out.end(), Type, Type + 4);
  Out.insert(Out.end(), Data.begin(), Data.end());
  Be32(static_cast<uint32_t>(crc32(0, &Out[Start], static_cast<uInt>(Out.size() - Start))));
}

// An RGBA picture as PNG (no filtering; zlib does the rest).
bool Write_Png(const std::string& Path, int W, int H, const std::vector<uint8_t>& Rgba) {
  std::vector<uint8_t> Raw;
  for (int y = 0; y < H; ++y) {
    Raw.push_back(0);
    Raw.insert(Raw.end(), Rgba.begin() + static_cast<long>(y) * W * 4, Rgba.begin() + static_cast<long>(y + 1) * W * 4);
  }
  uLongf Packed_Size = compressBound(static_cast<uLong>(Raw.size()));
  std::vector<uint8_t> Packed(Packed_Size);
  if (compress2(Packed.data(), &Packed_Size, Raw.data(), static_cast<uLong>(Raw.size()), 9) != Z_OK) return false;
  Packed.resize(Packed_Size);
  std::vector<uint8_t> Out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> Ihdr;
  for (uint32_t v : {static_cast<uint32_t>(W), static_cast<uint32_t>(H)})
    for (int s = 24; s >= 0; s -= 8) Ihdr.push_back(static_cast<uint8_t>(v >> s));
  Ihdr.insert(Ihdr.end(), {8, 6, 0, 0, 0});
  Chunk(Out, "IHDR", Ihdr);
  Chunk(Out, "IDAT", Packed);
  Chunk(Out, "IEND", {});
  FILE* f = std::fopen(Path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool Ok = std::fwrite(Out.data(), 1, Out.size(), f) == Out.size();
  return std::fclose(f) == 0 && Ok;
}

// A round lamp, lit from the upper left, on a transparent ground.
std::vector<uint8_t> Lamp(int Size, Rgb C) {
  std::vector<uint8_t> Px(static_cast<size_t>(Size) * Size * 4, 0);
  const double R = Size / 2.0 - 0.5;
  for (int y = 0; y < Size; ++y)
    for (int x = 0; x < Size; ++x) {
      const double dx = x + 0.5 - Size / 2.0, dy = y + 0.5 - Size / 2.0;
      const double d = std::hypot(dx, dy);
      const double Cover = std::clamp(R + 0.5 - d, 0.0, 1.0);
      const double Light = std::clamp(1.0 - std::hypot(dx + R / 3, dy + R / 3) / (1.6 * R), 0.0, 1.0);
      const double Rim = d > R - 1.2 ? 0.55 : 1.0;
      auto Tone = [&](uint8_t v) {
        return static_cast<uint8_t>(std::clamp((v * (0.6 + 0.4 * Light) + 255 * 0.5 * Light * Light) * Rim, 0.0, 255.0));
      };
      uint8_t* p = &Px[(static_cast<size_t>(y) * Size + x) * 4];
      p[0] = Tone(C.r), p[1] = Tone(C.g), p[2] = Tone(C.b), p[3] = static_cast<uint8_t>(255 * Cover);
    }
  return Px;
}

// Side view: the emitter in the middle of the holder, a receiver on each side
// whose beam axis crosses the emitted beam in the measuring volume.
Canvas Zuz_2D() {
  Canvas C(300, 300, Paper);
  C.Rect(0, 92, 300, 300, Water);
  const double Tx = 150, Ty = 215;  // measuring volume
  C.Fill_Poly({{140, 92}, {160, 92}, {166, 300}, {134, 300}}, Beam);
  C.Rect(24, 60, 276, 72, Steel);  // holder
  C.Probe_Body(150, 92, 0, 22, 20, Probe);
  for (double Rx : {62.0, 238.0}) {
    const double Ry = 92;
    const double A = std::atan2(Tx - Rx, Ty - Ry);
    C.Probe_Body(Rx, Ry, A, 20, 20, Probe);
    C.Dashed(Rx, Ry, Tx + (Tx - Rx) * 0.25, Ty + (Ty - Ry) * 0.25, 1.6, Receive);
  }
  C.Disc(Tx, Ty, 6, Target);
  // Emitter-receiver distance and the receiver's tilt against the holder.
  C.Arrow(62, 46, 150, 46, Ink, true);
  C.Text(106, 32, "D", 1.6, Ink);
  const double A2 = std::atan2(238 - Tx, Ty - 92);
  for (double t = 0; t < A2; t += 0.02)
    C.Disc(238 - 34 * std::sin(t), 92 + 34 * std::cos(t), 1, Ink);
  C.Text(222, 134, "A", 1.6, Ink);
  C.Text(150, 10, "E", 2, Ink);
  C.Text(62, 10, "TR1", 2, Receive);
  C.Text(238, 10, "TR2", 2, Receive);
  C.Line(150, 20, 150, 58, 1, Ink);
  C.Line(62, 20, 62, 58, 1, Receive);
  C.Line(238, 20, 238, 58, 1, Receive);
  C.Text(150, 270, "MEASURING VOLUME", 1, Ink);
  C.Line(150, 224, 150, 266, 1, Ink);
  return C;
}

// Top view: three receivers around the emitter, 120 degrees apart.
Canvas Zuz_3D() {
  Canvas C(300, 300, Paper);
  const double Cx = 150, Cy = 158, R = 92;
  C.Disc(Cx, Cy, R + 22, Steel);
  C.Disc(Cx, Cy, R + 16, Water);
  const char* Names[] = {"TR1", "TR2", "TR3"};
  for (int k = 0; k < 3; ++k) {
    const double A = -std::numbers::pi / 2 + k * 2 * std::numbers::pi / 3;
    const double Rx = Cx + R * std::cos(A), Ry = Cy + R * std::sin(A);
    C.Dashed(Rx, Ry, Cx, Cy, 1.6, Receive);
    C.Disc(Rx, Ry, 13, Probe);
    C.Disc(Rx, Ry, 7, Ink);
    const double Lx = Cx + (R + 40) * std::cos(A), Ly = Cy + (R + 40) * std::sin(A);
    C.Text(Lx, Ly - 6, Names[k], 1.8, Receive);
  }
  C.Disc(Cx, Cy, 16, Probe);
  C.Disc(Cx, Cy, 9, Beam);
  C.Disc(Cx, Cy, 3, Target);
  C.Text(Cx + 28, Cy + 4, "E", 2, Ink);
  const double A0 = -std::numbers::pi / 2 + 2 * 2 * std::numbers::pi / 3;
  C.Arrow(Cx - 12, Cy + 22, Cx + (R - 6) * std::cos(A0) + 10, Cy + (R - 6) * std::sin(A0) + 12, Ink, true);
  C.Text(Cx - 48, Cy + 58, "D", 1.6, Ink);
  C.Text(46, 284, "TOP VIEW", 1.4, Ink);
  return C;
}

// The probe above a hydrophone that is moved across the beam at one depth.
Canvas Usf_Setup() {
  Canvas C(300, 300, Paper);
  C.Rect(0, 70, 300, 300, Water);
  C.Fill_Poly({{138, 86}, {162, 86}, {214, 300}, {86, 300}}, Beam);
  C.Probe_Body(150, 86, 0, 30, 46, Probe);
  const double Z = 200;  // slice depth
  C.Dashed(20, Z, 280, Z, 1.4, Ink);
  C.Line(196, 120, 196, Z - 5, 3, Steel);  // hydrophone holder
  C.Disc(196, Z, 6, Target);
  C.Arrow(110, Z + 22, 260, Z + 22, Ink, true);
  C.Text(185, Z + 32, "SCAN", 1.6, Ink);
  C.Arrow(40, 86, 40, Z, Ink, true);
  C.Text(70, 136, "DEPTH", 1.4, Ink);
  C.Text(150, 14, "PROBE", 1.8, Ink);
  C.Line(150, 30, 150, 38, 1, Ink);
  C.Text(238, 100, "HYDROPHONE", 1.2, Ink);
  C.Line(224, 112, 200, 126, 1, Ink);
  return C;
}

// The velocity field's two reference positions on the emitter axis and the
// source the particles flow from: the lines run out of the source, and the
// speed is given at the first and at the last depth of the range.
void Field_Lines(Canvas& C, double Sx, double Sy, double Ax, double Z1, double Z2) {
  for (double a = -1.2; a <= 1.21; a += 0.3) {
    // Each line ends at the water's surface or 240 pixels out.
    double L = 240;
    if (std::sin(a) < 0) L = std::min(L, (Sy - 70) / -std::sin(a));
    C.Dashed(Sx, Sy, Sx + L * std::cos(a), Sy + L * std::sin(a), 1, Steel, 4);
  }
  C.Disc(Sx, Sy, 7, Target);
  C.Text(Sx, Sy + 12, "SOURCE", 1.2, Target);
  for (double Z : {Z1, Z2}) {
    const double dx = Ax - Sx, dy = Z - Sy, L = std::hypot(dx, dy);
    C.Disc(Ax, Z, 4, Ink);
    C.Arrow(Ax, Z, Ax + dx / L * (Z == Z1 ? 26 : 40), Z + dy / L * (Z == Z1 ? 26 : 40), Receive, false);
  }
  C.Text(Ax + 34, Z1 - 14, "V1", 1.4, Receive);
  C.Text(Ax + 48, Z2 - 2, "V2", 1.4, Receive);
  // The range on the emitter axis, from the probe face.
  C.Dashed(20, Z1, Ax, Z1, 1, Ink);
  C.Dashed(20, Z2, Ax, Z2, 1, Ink);
  C.Text(40, Z1 - 12, "FROM", 1.2, Ink);
  C.Text(34, Z2 - 12, "TO", 1.2, Ink);
}

// The frame of the field: depth Z down the emitter axis, Y across.
void Axes(Canvas& C, double X, double Y) {
  C.Arrow(X, Y, X + 34, Y, Ink, false);
  C.Arrow(X, Y, X, Y + 34, Ink, false);
  C.Text(X + 44, Y - 3, "Y", 1.2, Ink);
  C.Text(X, Y + 42, "Z", 1.2, Ink);
}

// One probe that emits and receives, and the field of a 1D simulation.
Canvas Field_Image_1D() {
  Canvas C(300, 300, Paper);
  C.Rect(0, 64, 300, 300, Water);
  const double Ax = 170;
  C.Fill_Poly({{Ax - 10, 64}, {Ax + 10, 64}, {Ax + 24, 300}, {Ax - 24, 300}}, Beam);
  C.Probe_Body(Ax, 64, 0, 24, 30, Probe);
  C.Text(Ax, 14, "PROBE", 1.6, Ink);
  Field_Lines(C, 70, 150, Ax, 120, 240);
  Axes(C, 236, 20);
  return C;
}

// The emitter, its two receivers and the field of a 2D or 3D simulation.
Canvas Field_Image_2D() {
  Canvas C(300, 300, Paper);
  C.Rect(0, 64, 300, 300, Water);
  const double Ax = 170, Ty = 190;
  C.Fill_Poly({{Ax - 9, 64}, {Ax + 9, 64}, {Ax + 16, 300}, {Ax - 16, 300}}, Beam);
  C.Probe_Body(Ax, 64, 0, 20, 24, Probe);
  for (double Rx : {110.0, 230.0}) {
    const double A = std::atan2(Ax - Rx, Ty - 64);
    C.Probe_Body(Rx, 64, A, 16, 18, Probe);
    C.Dashed(Rx, 64, Ax, Ty, 1.2, Receive);
  }
  C.Text(Ax, 14, "E", 1.8, Ink);
  C.Text(110, 14, "TR1", 1.6, Receive);
  C.Text(230, 14, "TR2", 1.6, Receive);
  Field_Lines(C, 60, 150, Ax, 120, 250);
  Axes(C, 250, 84);
  return C;
}

// The beam values of a catalogue probe: the face diameter, the beam
// diameter at the focus, the focal distance and the far-field divergence.
Canvas Probe_Definition() {
  Canvas C(300, 300, Paper);
  C.Rect(0, 70, 300, 300, Water);
  const double Cx = 150, Face = 70, Focus = 170, Rf = 12, Rt = 40;
  const double Div = 0.3;  // half-angle drawn, radians
  const double Bottom = 300, Rb = Rf + (Bottom - Focus) * std::tan(Div);
  C.Fill_Poly({{Cx - Rt, Face}, {Cx + Rt, Face}, {Cx + Rf, Focus}, {Cx + Rb, Bottom}, {Cx - Rb, Bottom}, {Cx - Rf, Focus}},
              Beam);
  C.Probe_Body(Cx, Face, 0, 2 * Rt, 34, Probe);
  C.Dashed(Cx, Face, Cx, Bottom, 1, Ink);
  // Face and focal diameters.
  C.Arrow(Cx - Rt, 26, Cx + Rt, 26, Ink, true);
  C.Line(Cx - Rt, 20, Cx - Rt, 34, 1, Ink);
  C.Line(Cx + Rt, 20, Cx + Rt, 34, 1, Ink);
  C.Text(Cx, 8, "DIAMETER", 1.2, Ink);
  C.Arrow(Cx - Rf, Focus, Cx + Rf, Focus, Target, true);
  C.Text(Cx + 62, Focus - 4, "FOCUS", 1.2, Target);
  // Focal distance from the face.
  C.Arrow(46, Face, 46, Focus, Ink, true);
  C.Line(40, Focus, Cx - Rf, Focus, 1, Ink);
  C.Text(26, (Face + Focus) / 2 - 4, "Z", 1.6, Ink);
  // Divergence beyond the focus.
  C.Dashed(Cx + Rf, Focus, Cx + Rf, Bottom, 1, Ink);
  for (double t = 0; t < Div; t += 0.005) C.Disc(Cx + Rf + 100 * std::sin(t), Focus + 100 * std::cos(t), 1, Receive);
  C.Text(Cx + 64, Focus + 104, "DIV", 1.4, Receive);
  return C;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_pictures <resources dir>\n");
    return 2;
  }
  const std::string Dir = argv[1];
  bool Ok = Write_Jpeg(Dir + "/pictures/ZUZ_2D_Probes.jpg", Zuz_2D()) &&
            Write_Jpeg(Dir + "/pictures/ZUZ_3D_Probes.jpg", Zuz_3D()) &&
            Write_Jpeg(Dir + "/pictures/Usf_Setup.jpg", Usf_Setup()) &&
            Write_Jpeg(Dir + "/pictures/Field_Image_1D.jpg", Field_Image_1D()) &&
            Write_Jpeg(Dir + "/pictures/Field_Image_2D.jpg", Field_Image_2D()) &&
            Write_Jpeg(Dir + "/pictures/ZUZ_MD_Probe_Def_Image.jpg", Probe_Definition());
  Ok = Ok && Write_Png(Dir + "/bitmaps/Channel_green.png", 12, 12, Lamp(12, {20, 190, 40})) &&
       Write_Png(Dir + "/bitmaps/CHANNEL_RED.png", 12, 12, Lamp(12, {210, 30, 20}));
  if (!Ok) std::fprintf(stderr, "make_pictures: cannot write into %s\n", Dir.c_str());
  return Ok ? 0 : 1;
}
