// The autodoc of zarn5.library, generated from the entry table and the descriptions beside it.
//
// A description starts with "@Name -- what it is" (the NAME line's text) and goes on with
// sections, each a heading alone on its line (FUNCTION, INPUTS, RESULT, NOTES, SEE ALSO) and
// its text indented by four blanks. INPUTS has one "name - ..." line per parameter in table
// order; the first word of a RESULT line written as "word - ..." names the result in SYNOPSIS.
#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <sstream>
#include <string_view>

#include "table_text.h"

using zarn_frame::EntryInfo;
using zarn_frame::EntryKind;
using zarn_frame::kEntries;

namespace {

// Also the order in which page() prints the sections, whatever order a description has them in.
// is_section() compares the whole line, so "INPUTS:" or a heading with a trailing blank is not
// taken for a heading.
constexpr const char* kSections[] = {"FUNCTION", "INPUTS", "RESULT", "NOTES", "SEE ALSO"};
constexpr const char* kLibrary = "zarn5.library";

// One "@" block. A heading without text stays in the map with an empty list, which section_of()
// treats like a missing heading.
struct Description {
    std::string name;
    std::string summary;
    // Counted from 1, the line of the "@"; used in the message about slot order.
    int line = 0;
    std::map<std::string, std::vector<std::string>> sections;
};

bool is_identifier(std::string_view s) {
    if (s.empty() || std::isdigit(static_cast<unsigned char>(s.front()))) return false;
    // The cast matters: isalnum() is undefined for a negative char, which a byte above 127 can be.
    return std::all_of(s.begin(), s.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

bool is_section(const std::string& line) {
    return std::any_of(std::begin(kSections), std::end(kSections), [&](const char* s) { return line == s; });
}

// Splits the text in one pass. A fault is added to problems and parsing goes on, so one run
// reports them all and each block still reaches the later checks.
std::vector<Description> parse(const std::string& text, std::vector<std::string>& problems) {
    std::vector<Description> out;
    std::istringstream in(text);
    std::string line;
    // Points into the map of out.back(), so it is reset whenever a description is added: from then
    // on, text must not go to the previous block. Further headings in the same block don't move
    // it, as map nodes stay in place.
    std::vector<std::string>* section = nullptr;
    for (int number = 1; std::getline(in, line); ++number) {
        auto where = [&] { return "entries.doc line " + std::to_string(number) + ": "; };
        if (line.starts_with("@")) {
            size_t dash = line.find(" -- ");
            Description d;
            d.line = number;
            // For "@Atoh -- text" dash is 5, so the name is the 4 characters from position 1.
            // Without a separator the rest of the line is the name.
            d.name = line.substr(1, dash == std::string::npos ? std::string::npos : dash - 1);
            if (dash != std::string::npos) d.summary = line.substr(dash + 4);
            // Catches both a missing separator and one with nothing after it.
            if (d.summary.empty()) problems.push_back(where() + "\"@" + d.name + "\" has no \" -- \" and summary");
            out.push_back(std::move(d));
            section = nullptr;
        } else if (out.empty()) {
            continue;  // the file's own introduction
        } else if (is_section(line)) {
            // A repeated heading is reported, and its text is then added to the first one's,
            // because operator[] finds the existing list.
            if (out.back().sections.count(line)) problems.push_back(where() + line + " twice in " + out.back().name);
            section = &out.back().sections[line];
        } else if (line.empty() || line.starts_with("    ")) {
            // Blank lines before the first heading are ignored; inside a section they are kept as
            // paragraph breaks. A line of exactly four blanks also becomes an empty one.
            if (section)
                section->push_back(line.empty() ? line : line.substr(4));
            else if (!line.empty())
                problems.push_back(where() + "text before the first section of " + out.back().name);
        } else {
            problems.push_back(where() + "\"" + line + "\" is neither a heading nor indented text");
        }
    }
    // Drops the blank lines that separate a section from the next heading. A section of nothing
    // but blank lines ends up empty and so counts as missing.
    for (Description& d : out)
        for (auto& [name, lines] : d.sections)
            while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return out;
}

// The pointer refers into d and lives no longer than it does.
const std::vector<std::string>* section_of(const Description& d, const char* name) {
    auto it = d.sections.find(name);
    return it == d.sections.end() || it->second.empty() ? nullptr : &it->second;
}

// "limit - ..." -> "limit"; "" when the line does not describe one named thing.
std::string described_name(const std::string& line) {
    size_t dash = line.find(" - ");
    if (dash == std::string::npos) return "";
    std::string name = line.substr(0, dash);
    // Prose with a dash in it is turned away here: in "the value - or 0" the part before the dash
    // contains a blank, so the answer is "".
    return is_identifier(name) ? name : "";
}

// Compares one entry with its description. FUNCTION, INPUTS and RESULT are required just for
// implemented and placeholder entries; SEE ALSO is checked for each kind.
void check(const EntryInfo& e, const Description& d, std::vector<std::string>& problems) {
    auto fault = [&](const std::string& what) { problems.push_back(std::string(e.name) + ": " + what); };
    if (e.kind == EntryKind::Implemented || e.kind == EntryKind::Placeholder) {
        if (!section_of(d, "FUNCTION")) fault("no FUNCTION");
        std::vector<Param> params = params_of(e);
        const std::vector<std::string>* inputs = section_of(d, "INPUTS");
        std::vector<std::string> named;
        if (inputs)
            for (const std::string& line : *inputs)
                if (std::string n = described_name(line); !n.empty()) named.push_back(n);
        std::vector<std::string> wanted;
        for (const Param& p : params) wanted.push_back(p.name);
        // Equal names in equal order, so a missing, extra, renamed or swapped parameter all fail
        // here. Lines that name nothing were skipped above, which lets a description run over
        // several lines. An entry without parameters passes with no INPUTS section at all.
        if (named != wanted) {
            std::string list;
            for (const std::string& w : wanted) list += " " + w;
            fault("INPUTS must describe, in order, exactly:" + (list.empty() ? std::string(" nothing") : list));
        }
        if (std::string_view(e.result) != "void" && !section_of(d, "RESULT")) fault("no RESULT");
    }
    if (const std::vector<std::string>* see = section_of(d, "SEE ALSO")) {
        for (const std::string& line : *see) {
            std::istringstream words(line);
            std::string word;
            while (words >> word) {
                // "Atoh()," is looked up as Atoh. A word without "()" is taken as prose, and one
                // with a slash as a reference outside this table.
                if (word.ends_with(",")) word.pop_back();
                if (!word.ends_with("()") || word.find('/') != std::string::npos) continue;
                std::string target = word.substr(0, word.size() - 2);
                bool known = std::any_of(std::begin(kEntries), std::end(kEntries),
                                         [&](const EntryInfo& x) { return target == x.name; });
                if (!known) fault("SEE ALSO names " + word + ", which is no entry");
            }
        }
    }
}

// The name written in the first RESULT line wins; otherwise slot 0 gets "base" and the others
// "result".
std::string result_name(const EntryInfo& e, const Description& d) {
    if (const std::vector<std::string>* result = section_of(d, "RESULT"))
        if (std::string n = described_name(result->front()); !n.empty()) return n;
    return e.kind == EntryKind::Standard && e.slot == 0 ? "base" : "result";
}

std::string upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string result_type(const EntryInfo& e) {
    if (e.kind != EntryKind::Standard) return e.result;
    // Indexed by slot, so a Standard entry must lie in slots 0 to 3.
    static const char* const kResults[] = {"struct Library*", "BPTR", "BPTR", "LONG"};
    return kResults[e.slot];
}

constexpr size_t kWidth = 72;  // the text after the page's tab

// The call with each argument's register under it, then the C prototype; both wrap after a
// comma, continuing under the first argument.
void synopsis(std::string& out, const EntryInfo& e, const Description& d) {
    std::vector<Param> params = params_of(e);
    std::string type = result_type(e);
    std::string call, registers;
    if (type != "void") {
        call = result_name(e, d) + " = ";
        registers = "D0";
    }
    call += std::string(e.name) + "(";
    // Column of the first argument. Continuation lines start with this many blanks, so a call
    // longer than indent already holds an argument on the current line.
    const size_t indent = call.size();
    auto flush = [&] {
        while (call.ends_with(" ")) call.pop_back();
        // Writes the call line and, unless it is blank, the register line below it, then starts
        // both afresh. The register line is blank for a void call without parameters.
        out += "\t" + call + "\n";
        if (registers.find_first_not_of(' ') != std::string::npos) out += "\t" + registers + "\n";
        call.assign(indent, ' ');
        registers.clear();
    };
    for (size_t i = 0; i < params.size(); ++i) {
        std::string piece = params[i].name + (i + 1 < params.size() ? ", " : ")");
        // The second condition keeps a piece that is too long by itself from first flushing a line
        // without arguments; it then simply exceeds kWidth.
        if (call.size() + piece.size() > kWidth && call.size() > indent) flush();
        // Pads the register line up to the column where this argument starts, with at least one
        // blank after the previous register. With "result = Atoh(" the first argument starts at
        // column 14, so A0 goes there; "buf, " moves the next one to 19, where D0 goes.
        registers.resize(std::max(call.size(), registers.empty() ? 0 : registers.size() + 1), ' ');
        registers += upper(register_name(e.specs[i]));
        call += piece;
    }
    if (params.empty()) call += ")";
    flush();

    std::string proto = type + " " + e.name + "(";
    const size_t proto_indent = proto.size();
    out += "\n";
    for (size_t i = 0; i < params.size(); ++i) {
        // Types without names. The closing ");" is added after the loop and isn't counted against
        // kWidth.
        std::string piece = params[i].type + (i + 1 < params.size() ? ", " : "");
        if (proto.size() + piece.size() > kWidth && proto.size() > proto_indent) {
            while (proto.ends_with(" ")) proto.pop_back();
            out += "\t" + proto + "\n";
            proto.assign(proto_indent, ' ');
        }
        proto += piece;
    }
    out += "\t" + proto + (params.empty() ? "void" : "") + ");\n";
    if (e.kind == EntryKind::Standard || e.kind == EntryKind::Null) out += "\t/* the base in A6; no other register is read */\n";
}

void page(std::string& out, const EntryInfo& e, const Description& d) {
    std::string title = std::string(kLibrary) + "/" + e.name;
    std::string header = title;
    // The title stands at both ends of a 78 column line: "zarn5.library/Atoh" has 18 characters,
    // so the left part is padded to 60. From 39 characters on there is just one blank between the
    // two.
    header.resize(std::max<size_t>(78 - title.size(), header.size() + 1), ' ');
    out += "\f" + header + title + "\n\n";
    out += "   NAME\n\t" + std::string(e.name) + " -- " + d.summary + "\n\n";
    out += "   SYNOPSIS\n";
    synopsis(out, e, d);
    for (const char* name : kSections) {
        const std::vector<std::string>* lines = section_of(d, name);
        if (!lines) {
            // A missing section is normally left out, as check() has reported it where it was
            // required. INPUTS and RESULT say "none" instead when the table shows there is nothing
            // to describe.
            if (std::string_view(name) == "INPUTS" && e.kind != EntryKind::Standard && e.kind != EntryKind::Null &&
                params_of(e).empty())
                out += "\n   INPUTS\n\tnone\n";
            else if (std::string_view(name) == "RESULT" && result_type(e) == "void" && e.kind != EntryKind::Null)
                out += "\n   RESULT\n\tnone\n";
            continue;
        }
        out += "\n   " + std::string(name) + "\n";
        for (const std::string& line : *lines) out += line.empty() ? "\n" : "\t" + line + "\n";
    }
    out += "\n";
}

}  // namespace

// Parses the descriptions, compares them with the table in both directions, then prints a page for
// each entry. The text is built even when there are problems, so the caller has to look at both.
// by_name points into written, which must not change once the map is filled.
Autodoc autodoc_text(const std::string& descriptions) {
    Autodoc doc;
    std::vector<Description> written = parse(descriptions, doc.problems);
    std::map<std::string, const Description*> by_name;
    // emplace() keeps the first description of a name; a second is reported, and the page uses the
    // first.
    for (const Description& d : written)
        if (!by_name.emplace(d.name, &d).second) doc.problems.push_back(d.name + ": described twice");

    for (const EntryInfo& e : kEntries) {
        auto it = by_name.find(e.name);
        if (it == by_name.end())
            doc.problems.push_back(std::string(e.name) + ": no description");
        else
            check(e, *it->second, doc.problems);
    }
    // Starts below slot 0, and holds the highest slot so far rather than the previous one: in the
    // order 5, 9, 6, 7, 10 both 6 and 7 are reported.
    int last_slot = -1;  // the descriptions follow the slots' order
    for (const Description& d : written) {
        const EntryInfo* e = std::find_if(std::begin(kEntries), std::end(kEntries),
                                          [&](const EntryInfo& x) { return d.name == x.name; });
        if (e == std::end(kEntries)) {
            doc.problems.push_back(d.name + ": described, but no entry of the table has that name");
            continue;
        }
        if (e->slot <= last_slot)
            doc.problems.push_back(d.name + ": described out of slot order (line " + std::to_string(d.line) + ")");
        last_slot = std::max(last_slot, int(e->slot));
    }

    std::vector<const EntryInfo*> order;
    for (const EntryInfo& e : kEntries) order.push_back(&e);
    std::sort(order.begin(), order.end(), [](const EntryInfo* a, const EntryInfo* b) {
        std::string la = a->name, lb = b->name;
        std::transform(la.begin(), la.end(), la.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        std::transform(lb.begin(), lb.end(), lb.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        // Names that differ just in case fall back to an exact comparison, because std::sort()
        // gives equal elements no fixed order and the generated text has to come out the same each
        // time.
        return la != lb ? la < lb : std::string_view(a->name) < b->name;
    });
    doc.text = "TABLE OF CONTENTS\n\n";
    for (const EntryInfo* e : order) doc.text += std::string(kLibrary) + "/" + e->name + "\n";
    doc.text += "\n";
    // Stands in for a missing description, so that the entry still gets a page with its name and
    // synopsis.
    static const Description kNone;
    for (const EntryInfo* e : order) {
        auto it = by_name.find(e->name);
        page(doc.text, *e, it == by_name.end() ? kNone : *it->second);
    }
    return doc;
}
