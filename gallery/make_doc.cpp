// What `make gallery` runs around the gallery: the screenshot options of its pages, and
// docs/library.md made from its template, the pages and the benchmark figures.
//   make_doc shots DIR                          --screenshot=S:DIR/NN-Name.png, one a line
//   make_doc doc TEMPLATE BENCH.json OUT.md PICTURES HEADERS...
// PICTURES is the pictures' folder as OUT.md names it; the declarations of each page's routines
// are taken from the library's HEADERS.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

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

// The routines a page's name lists ("Print256 / Char256", "InitVector/AddSPoly/PutVector").
std::vector<std::string> Routines(const char* name) {
  std::vector<std::string> out;
  static const std::regex kWord("[A-Za-z0-9]+");
  const std::string s = name;
  for (std::sregex_iterator it(s.begin(), s.end(), kWord), end; it != end; ++it) out.push_back(it->str());
  return out;
}

// Every declaration of the headers, by routine name: the text from its type to its end (an
// inline body left out).
std::map<std::string, std::string> Declarations(const std::vector<std::string>& headers) {
  std::map<std::string, std::string> found;
  static const std::regex kDeclaration(
      "(?:^|\\n)((?:inline )?(?:void|std::int16_t|std::uint16_t) ([A-Za-z0-9]+)\\([^;{]*\\))");
  for (const std::string& h : headers) {
    std::ifstream f(h);
    std::stringstream text;
    text << f.rdbuf();
    const std::string all = text.str();
    for (std::sregex_iterator it(all.begin(), all.end(), kDeclaration), end; it != end; ++it) {
      std::string d = std::regex_replace((*it)[1].str(), std::regex("^inline |\\s*\\n\\s*"), " ");
      d = std::regex_replace(d, std::regex("^ +"), "");
      found.emplace((*it)[2], d + ";");
    }
  }
  return found;
}

std::string Time(const Figure& f) {
  char text[32];
  const double t = f.time;
  std::snprintf(text, sizeof text, t < 1 ? "%.3f" : t < 10 ? "%.2f" : t < 100 ? "%.1f" : "%.0f", t);
  return std::string(text) + " " + (f.unit == "us" ? "µs" : f.unit);
}

int Doc(const std::string& templ, const std::string& bench, const std::string& out, const std::string& pictures,
        const std::vector<std::string>& headers) {
  std::ifstream t(templ), b(bench);
  if (!t || !b) {
    std::fprintf(stderr, "make_doc: cannot read %s or %s\n", templ.c_str(), bench.c_str());
    return 66;
  }
  std::stringstream ts, bs;
  ts << t.rdbuf();
  bs << b.rdbuf();
  const std::map<std::string, Figure> figures = Figures(bs.str());
  const std::map<std::string, std::string> declarations = Declarations(headers);
  std::ostringstream list;
  for (int k = 0; k < kPageCount; ++k) {
    const Page& p = kPages[k];
    list << "### " << p.name << "\n\n```cpp\n";
    std::vector<std::string> routines = Routines(p.name);
    for (const std::string& r : Routines(p.also)) routines.push_back(r);
    for (const std::string& r : routines) {
      const auto d = declarations.find(r);
      if (d == declarations.end()) {
        std::fprintf(stderr, "make_doc: no declaration of %s in the headers\n", r.c_str());
        return 65;
      }
      list << d->second << "\n";
    }
    list << "```\n\nThe page: `" << p.call << "`. " << p.about << "\n\n![" << p.name << "](" << pictures << "/"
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
  if (what == "doc" && argc > 6) return Doc(argv[2], argv[3], argv[4], argv[5], std::vector<std::string>(argv + 6, argv + argc));
  std::fprintf(stderr, "usage: make_doc shots DIR | make_doc doc TEMPLATE BENCH.json OUT.md PICTURES HEADERS...\n");
  return 64;
}
