// What `make gallery` runs around the gallery: the screenshot options of its pages, and
// docs/library.md made from its template and the pages; and, for `make routine-timings`, the
// table of the routines' benchmark figures, a file of its own, as those differ from machine to
// machine while everything else is the same on every one.
//   make_doc shots DIR                          --screenshot=S:DIR/NN-Name.png, one a line
//   make_doc doc TEMPLATE OUT.md PICTURES HEADERS...
//   make_doc timings BENCH.json OUT.md
// PICTURES is the pictures' folder as OUT.md names it; the declarations of each page's routines
// are taken from the library's HEADERS.
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "gallery/page_times.h"
#include "gallery/pages.h"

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

// The anchor a heading gets on a forge: lower case, spaces as hyphens, other punctuation dropped.
std::string Anchor(const std::string& heading) {
  std::string a;
  for (const char c : heading) {
    if (std::isalnum(static_cast<unsigned char>(c))) a += char(std::tolower(static_cast<unsigned char>(c)));
    else if (c == ' ' || c == '-') a += '-';
  }
  return a;
}

int Doc(const std::string& templ, const std::string& out, const std::string& pictures,
        const std::vector<std::string>& headers) {
  std::ifstream t(templ);
  if (!t) {
    std::fprintf(stderr, "make_doc: cannot read %s\n", templ.c_str());
    return 66;
  }
  std::stringstream ts;
  ts << t.rdbuf();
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

// The time of one typical call of each page's routine, from the benchmarks' JSON, as a table
// whose rows the guide's routines link to.
int Timings(const std::string& bench, const std::string& out) {
  std::ifstream b(bench);
  if (!b) {
    std::fprintf(stderr, "make_doc: cannot read %s\n", bench.c_str());
    return 66;
  }
  std::stringstream bs;
  bs << b.rdbuf();
  const std::map<std::string, Figure> figures = Figures(bs.str());
  std::ostringstream doc;
  doc << "# The routines' timings\n\n"
         "The time of one typical call of each routine of [the drawing library](library.md) on the modelled\n"
         "adapter (`BM_Routine/...` of `make bench`), measured on the machine that last ran\n"
         "`make routine-timings`, which writes this file. Virtual time: a wait for the retrace or a\n"
         "`delay` costs nothing.\n\n"
         "| Routines | One call | Of |\n|---|---|---|\n";
  for (int k = 0; k < kPageCount; ++k) {
    const Page& p = kPages[k];
    const auto f = figures.find(Key(p.name));
    if (f == figures.end()) {
      std::fprintf(stderr, "make_doc: no benchmark BM_Routine/%s\n", Key(p.name).c_str());
      return 65;
    }
    doc << "| [" << p.name << "](library.md#" << Anchor(p.name) << ") | " << Time(f->second) << " | `"
        << f->second.call << "` |\n";
  }
  std::ofstream o(out);
  o << doc.str();
  return o ? 0 : 73;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "";
  if (what == "shots" && argc == 3) return Shots(argv[2]);
  if (what == "doc" && argc > 5) return Doc(argv[2], argv[3], argv[4], std::vector<std::string>(argv + 5, argv + argc));
  if (what == "timings" && argc == 4) return Timings(argv[2], argv[3]);
  std::fprintf(stderr,
               "usage: make_doc shots DIR | make_doc doc TEMPLATE OUT.md PICTURES HEADERS... | make_doc timings "
               "BENCH.json OUT.md\n");
  return 64;
}
