// Texts generated from the entry table: the function description file and the documented table.
#pragma once
#include <string>

std::string sfd_text();
std::string markdown_table();
