/*
 * Turns the rows of kEntries into two texts, a function description file and a Markdown table.
 * Both writers walk the table once, in its own order, and choose the form of a row by its kind.
 * The parameter text is split by params_of, and the parameter at index i is paired with e.specs[i]
 * for its register and width, so a row must list its specifications in the order of its
 * parameters.
 */
#include "table_text.h"

#include <cctype>
#include <string_view>
#include <vector>

#include "frame/entry_table.h"

using zarn_frame::EntryInfo;
using zarn_frame::EntryKind;
using zarn_frame::kEntries;

namespace {

std::string trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    // A copy, because params_of passes temporary strings that are gone once its statement ends.
    return std::string(s);
}

}  // namespace

// "(char* buf, short len)" -> {char*, buf}, {short, len}
std::vector<Param> params_of(const EntryInfo& e) {
    std::vector<Param> out;
    std::string_view list(e.params);
    // Drops the outer parentheses, which the text must have. "()" leaves an empty list and so no
    // parameters, the same as "(void)".
    list = list.substr(1, list.size() - 2);
    if (list == "void") return out;
    while (!list.empty()) {
        size_t comma = list.find(',');
        std::string one = trim(list.substr(0, comma));
        // The name starts after the last space or star: "char *buf" splits into "char *" and
        // "buf". With neither present, npos + 1 wraps to 0, so the type is empty and the whole
        // text is the name.
        size_t cut = one.find_last_of(" *");
        out.push_back({trim(one.substr(0, cut + 1)), one.substr(cut + 1)});
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return out;
}

std::string register_name(unsigned spec) {
    unsigned reg = regs68k::spec_register(spec);
    // Numbers below 8 are data registers, the rest address registers: 9 gives 'a' and 9 % 8 = 1,
    // hence "a1".
    return std::string(1, reg < 8 ? 'd' : 'a') + char('0' + reg % 8);
}

namespace {

// Null means there is no width to note, so callers test it before adding it to a string.
const char* width_name(unsigned spec) {
    switch (regs68k::spec_width(spec)) {
        case regs68k::kSigned16: return "16s";
        case regs68k::kUnsigned16: return "16u";
        case regs68k::kByte: return "8";
        default: return nullptr;
    }
}

std::string upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

void sfd_function(std::string& out, const EntryInfo& e) {
    std::vector<Param> params = params_of(e);
    std::string narrow;
    for (size_t i = 0; i < params.size(); ++i)
        if (const char* w = width_name(e.specs[i])) narrow += " " + params[i].name + " " + w + ";";
    // Each note brings its own leading space, so the colon needs none: "register: len 16s;".
    if (!narrow.empty()) out += "* " + std::string(e.name) + " reads only part of a register:" + narrow + "\n";
    out += std::string(e.result) + " " + e.name + "(";
    for (size_t i = 0; i < params.size(); ++i) out += (i ? ", " : "") + params[i].type + " " + params[i].name;
    out += ") (";
    for (size_t i = 0; i < params.size(); ++i) out += (i ? "," : "") + register_name(e.specs[i]);
    out += ")\n";
}

}  // namespace

std::string sfd_text() {
    std::string out =
        "==id $Id: zarn5_lib.sfd 68.16 $\n"
        "* zarn5.library: one line per entry from slot 4 on (offset -30), generated from the entry table.\n"
        "* Every argument is one register; a result comes back in D0. A6 holds the base.\n"
        "==base _ZarnBase\n"
        "==basetype struct Library *\n"
        "==libname zarn5.library\n"
        "==bias 30\n"
        "==public\n"
        "==include <exec/types.h>\n"
        "==include <libraries/zarn5.h>\n";
    // Null rows are counted until a function follows. Two of them right after the bias become
    // "==reserve 2", which puts that function at 30 + 2 * 6 = 42. Null rows after the last
    // function write nothing.
    int reserve = 0;
    for (const EntryInfo& e : kEntries) {
        if (e.kind == EntryKind::Standard) continue;
        if (e.kind == EntryKind::Null) {
            ++reserve;
            continue;
        }
        if (reserve) out += "==reserve " + std::to_string(reserve) + "\n";
        reserve = 0;
        sfd_function(out, e);
    }
    out += "==end\n";
    return out;
}

std::string markdown_table() {
    std::string out =
        "| slot | offset | entry | implementation | arguments | result | trap type |\n"
        "|---:|---:|---|---|---|---|---:|\n";
    for (const EntryInfo& e : kEntries) {
        std::string impl;
        std::string args;
        if (e.kind == EntryKind::Standard) {
            static const char* const kManager[] = {"LibOpen (frame)", "LibClose (frame)", "LibExpunge (frame)", "LibNull (frame)"};
            // The slot is the index, so Standard rows must hold slots 0 to 3; kResults relies on
            // this too.
            impl = kManager[e.slot];
            args = "base in A6";
        } else if (e.kind == EntryKind::Null) {
            impl = "LibNull (frame)";
            args = "any (none read)";
        } else {
            impl = "`L_" + std::string(e.name) + "`";
            std::vector<Param> params = params_of(e);
            for (size_t i = 0; i < params.size(); ++i) {
                // The std::string is needed: two plain character pointers cannot be added.
                args += (i ? ", " : "") + std::string("`") + params[i].type + " " + params[i].name + "` " +
                        upper(register_name(e.specs[i]));
                if (const char* w = width_name(e.specs[i])) args += std::string("/") + w;
            }
            if (params.empty()) args = "none";
        }
        std::string result;
        if (e.kind == EntryKind::Standard) {
            static const char* const kResults[] = {"`struct Library*` (base or NULL)", "`BPTR` (segment list or 0)",
                                                   "`BPTR` (segment list or 0)", "`LONG` (0)"};
            result = kResults[e.slot];
        } else {
            result = std::string_view(e.result) == "void" ? "none" : "`" + std::string(e.result) + "`";
        }
        out += "| " + std::to_string(e.slot) + " | " + std::to_string(e.offset()) + " | `" + e.name + "` | " + impl +
               " | " + args + " | " + result + " | " + (e.has_result() ? "4" : "5") + " |\n";
    }
    return out;
}
