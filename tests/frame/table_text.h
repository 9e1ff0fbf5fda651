// Texts generated from the entry table: the function description file, the documented table and
// the autodoc, with the pieces of a row they share.
#pragma once
#include <string>
#include <vector>

#include "frame/entry_table.h"

struct Param {
    std::string type;
    std::string name;
};

// The parameters of a row as written in the table, in order.
std::vector<Param> params_of(const zarn_frame::EntryInfo& e);
// "a0", "d1": the register of one parameter specification, without its width.
std::string register_name(unsigned spec);

std::string sfd_text();
std::string markdown_table();

// The autodoc: one page per entry from the entry table (NAME's entry and SYNOPSIS with its
// registers) and from the written descriptions (the text of entries.doc). Every fault found in
// the descriptions (an entry without one, one naming no entry or out of slot order, a parameter
// left undescribed, a SEE ALSO naming no entry) is added to problems.
struct Autodoc {
    std::string text;
    std::vector<std::string> problems;
};
Autodoc autodoc_text(const std::string& descriptions);
