// What `make gallery` runs around the gallery: the screenshot options of its pages, and
// docs/library.md made from its template, the pages and the benchmark figures.
//   make_doc shots DIR                          --screenshot=S:DIR/NN-Name.png, one a line
//   make_doc doc TEMPLATE BENCH.json OUT.md PICTURES   PICTURES: the pictures' folder from OUT.md
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "gallery/gallery.h"

namespace {

// The first routine of a page's name: the key of its picture and of its benchmark.
std::string Key(const char* name) {
  std::string s = name;
  return s.substr(0, s.find_first_of(" /"));
}

std::string Picture(int k) {
  char number[16];
  std::snprintf(number, sizeof number, "%02d", k + 1);
  return std::string(number) + "-" + Key(kPages[k].name) + ".png";
}

// The screenshot of a page a third of a second before its end, when its animation is over.
int Shots(const std::string& dir) {
  for (int k = 0; k < kPageCount; ++k)
    std::printf("--screenshot=%.3f:%s/%s\n", (PageStartMs(k + 1) - 300) / 1000.0, dir.c_str(), Picture(k).c_str());
  return 0;
}

struct Figure {
  double time;
  std::string unit, call;
};

// BM_Routine/NAME's real time, its unit and its label from Google Benchmark's JSON.
std::map<std::string, Figure> Figures(const std::string& json) {
  std::map<std::string, Figure> figures;
  static const std::regex kEntry(
      "\"name\": \"BM_Routine/([A-Za-z0-9]+)\"[^}]*?\"real_time\": ([0-9.e+-]+),[^}]*?\"time_unit\": \"([a-z]+)\"[^}]*?\"label\": \"((?:[^\"\\\\]|\\\\.)*)\"");
  for (std::sregex_iterator it(json.begin(), json.end(), kEntry), end; it != end; ++it) {
    std::string call = (*it)[4];
    call = std::regex_replace(call, std::regex("\\\\\""), "\"");
    figures[(*it)[1]] = {std::stod((*it)[2]), (*it)[3], call};
  }
  return figures;
}

std::string Time(const Figure& f) {
  char text[32];
  const double t = f.time;
  std::snprintf(text, sizeof text, t < 1 ? "%.3f" : t < 10 ? "%.2f" : t < 100 ? "%.1f" : "%.0f", t);
  return std::string(text) + " " + (f.unit == "us" ? "µs" : f.unit);
}

int Doc(const std::string& templ, const std::string& bench, const std::string& out, const std::string& pictures) {
  std::ifstream t(templ), b(bench);
  if (!t || !b) {
    std::fprintf(stderr, "make_doc: cannot read %s or %s\n", templ.c_str(), bench.c_str());
    return 66;
  }
  std::stringstream ts, bs;
  ts << t.rdbuf();
  bs << b.rdbuf();
  const std::map<std::string, Figure> figures = Figures(bs.str());
  std::ostringstream list;
  for (int k = 0; k < kPageCount; ++k) {
    const Page& p = kPages[k];
    list << "### " << p.name << "\n\n`" << p.call << "`\n\n" << p.about << "\n\n![" << p.name << "](" << pictures << "/"
         << Picture(k) << ")\n\n";
    const auto f = figures.find(Key(p.name));
    if (f == figures.end()) {
      std::fprintf(stderr, "make_doc: no benchmark BM_Routine/%s\n", Key(p.name).c_str());
      return 65;
    }
    list << "One call: " << Time(f->second) << ", `" << f->second.call << "`.\n\n";
  }
  std::string doc = ts.str();
  const auto at = doc.find("@ROUTINES@");
  if (at == std::string::npos) {
    std::fprintf(stderr, "make_doc: %s has no @ROUTINES@\n", templ.c_str());
    return 65;
  }
  std::string routines = list.str();
  routines.pop_back();  // one line end at the file's end
  doc.replace(at, 11, routines);
  std::ofstream o(out);
  o << doc;
  return o ? 0 : 73;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "";
  if (what == "shots" && argc == 3) return Shots(argv[2]);
  if (what == "doc" && argc == 6) return Doc(argv[2], argv[3], argv[4], argv[5]);
  std::fprintf(stderr, "usage: make_doc shots DIR | make_doc doc TEMPLATE BENCH.json OUT.md PICTURES\n");
  return 64;
}
