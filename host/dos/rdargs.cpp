// ReadArgs: the platform's template parser. A template is a comma-separated list of items
// "NAME=ALIAS/A/K/S/N/T/M/F"; the input line comes from RDA_Source when it is set, else from the
// process's input. Results go into the caller's array only when the whole line parses; items
// that were not given keep the caller's values (their defaults). The host never prompts: a "?"
// is an ordinary argument.
#include <strings.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "dos/rdargs.h"
#include "dosprivate.h"

using namespace hostdos;

// ReadArgs runs in stages: the template becomes a list of items, the input line a list of tokens,
// and each token is assigned to an item by keyword or by position. Only then are the values
// converted into blocks owned by a Store, which hangs on RDA_DAList. The strings, numbers and
// vectors put in the caller's array live in those blocks, so they stay valid until FreeArgs or
// another successful ReadArgs with the same RDArgs. A line left pending on the thread by a
// program's startup is used once, ahead of the process's input.
LONG dos_StrToLong(CONST_STRPTR, LONG*);

namespace {
struct Item {
    // The name and its aliases, all equal as keywords.
    std::vector<std::string> names;
    // One flag for each modifier: a required, k by keyword only, s switch, n number, t toggle, m
    // many values, f rest of the line.
    bool a = false, k = false, s = false, n = false, t = false, m = false, f = false;
};

// Owns all memory behind one result. ownsArgs records that the RDArgs was allocated here too, so
// FreeArgs knows whether to free it.
struct Store {
    std::vector<void*> blocks;
    bool ownsArgs = false;
};

struct Token {
    std::string text;
    // A quoted word is not looked up as a keyword, so a value may be spelled like one.
    bool quoted = false;
    bool equals = false;  // an '=' follows
    // Offset in the line, at the opening quote if there is one; the /F handling copies the line
    // from here.
    size_t start = 0;
};

bool parse_template(CONST_STRPTR templ, std::vector<Item>& items) {
    std::string t = templ ? templ : "";
    size_t start = 0;
    while (true) {
        size_t comma = t.find(',', start);
        std::string spec = t.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        Item item;
        size_t slash = spec.find('/');
        std::string names = spec.substr(0, slash);
        size_t ns = 0;
        while (true) {
            size_t eq = names.find('=', ns);
            std::string name = names.substr(ns, eq == std::string::npos ? std::string::npos : eq - ns);
            while (!name.empty() && name.back() == ' ') name.pop_back();
            while (!name.empty() && name.front() == ' ') name.erase(0, 1);
            item.names.push_back(name);
            if (eq == std::string::npos) break;
            ns = eq + 1;
        }
        // Slashes are merely skipped, so "/A/K" and "/AK" mean the same. Without a slash the loop
        // does not run.
        for (size_t i = slash; i != std::string::npos && i < spec.size(); i++) {
            if (spec[i] == '/') continue;
            switch (toupper((unsigned char)spec[i])) {
            case 'A': item.a = true; break;
            case 'K': item.k = true; break;
            case 'S': item.s = true; break;
            case 'N': item.n = true; break;
            case 'T': item.t = true; break;
            case 'M': item.m = true; break;
            case 'F': item.f = true; break;
            default: return false;
            }
        }
        items.push_back(item);
        if (items.size() > (size_t)MAX_TEMPLATE_ITEMS) return false;
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    int multi = 0;
    // More than one /M item is refused, since share_multiple works with a single list.
    for (auto& i : items) multi += i.m;
    return multi <= 1;
}

// Case is ignored and the first item with the name wins. The result is also the item's slot in the
// caller's array.
int keyword_index(const std::vector<Item>& items, const std::string& word) {
    for (size_t i = 0; i < items.size(); i++)
        for (auto& n : items[i].names)
            if (!n.empty() && strcasecmp(n.c_str(), word.c_str()) == 0) return (int)i;
    return -1;
}

// The input line: from the caller's source, or read from the process's input.
thread_local const char* t_pendingArguments = nullptr;

std::string input_line(RDArgs* args) {
    std::string line;
    if (!(args && args->RDA_Source.CS_Buffer) && t_pendingArguments) {
        for (const char* c = t_pendingArguments; *c && *c != '\n'; ++c) line += *c;
        // Cleared once read, so a second ReadArgs in the same program goes on to the process's
        // input.
        t_pendingArguments = nullptr;
        return line;
    }
    if (args && args->RDA_Source.CS_Buffer) {
        CSource& cs = args->RDA_Source;
        while (cs.CS_CurChr < cs.CS_Length) {
            // The position advances in the caller's own structure, so the next call continues
            // after this line's end.
            char c = (char)cs.CS_Buffer[cs.CS_CurChr++];
            if (c == '\n' || c == 0) break;
            line += c;
        }
        return line;
    }
    // Without a process or an input stream the line is empty. Reading one byte at a time leaves
    // what follows the newline in the stream, and a line is cut at 4096 characters.
    BPTR in = here().process ? here().process->pr_CIS : 0;
    char c;
    while (in && line.size() < 4096 && do_Read(in, &c, 1) == 1 && c != '\n') line += c;
    return line;
}

// Returns 0 or a DOS error code. Every pass uses up at least one character (a quote, an '=' or a
// letter), so the loop ends.
LONG tokenize(const std::string& line, std::vector<Token>& tokens) {
    size_t i = 0;
    while (true) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) i++;
        if (i >= line.size()) return 0;
        Token tok;
        tok.start = i;
        if (line[i] == '"') {
            tok.quoted = true;
            i++;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                // The asterisk escapes inside quotes only: *N is a newline, *E an escape
                // character, and anything else stands for itself, so *" puts a quote in the text.
                if (c == '*' && i < line.size()) {
                    char e = line[i++];
                    switch (toupper((unsigned char)e)) {
                    case 'N': tok.text += '\n'; break;
                    case 'E': tok.text += '\x1b'; break;
                    default: tok.text += e; break;
                    }
                    continue;
                }
                tok.text += c;
            }
            if (!closed) return ERROR_UNMATCHED_QUOTES;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '=' &&
                   line[i] != '"')
                tok.text += line[i++];
        }
        // One '=' directly after a word only separates, so "TO=ram:x" gives the tokens "TO" and
        // "ram:x", just as a blank would.
        if (i < line.size() && line[i] == '=') {
            tok.equals = true;
            i++;
        }
        tokens.push_back(tok);
    }
}

// Takes the raw text, with its quotes and inner blanks kept and only trailing white space removed.
std::string rest_of_line(const std::string& line, size_t from) {
    std::string rest = line.substr(from);
    while (!rest.empty() && isspace((unsigned char)rest.back())) rest.pop_back();
    return rest;
}

struct Parsed {
    bool given = false;
    // Used by switches and toggles; the other items use values.
    IPTR flag = 0;
    std::vector<std::string> values;
};

void* keep(Store& store, size_t size) {
    void* p = ::operator new(size);
    store.blocks.push_back(p);
    return p;
}

char* keep_string(Store& store, const std::string& s) {
    auto* p = (char*)keep(store, s.size() + 1);
    memcpy(p, s.c_str(), s.size() + 1);
    return p;
}

LONG* keep_number(Store& store, const std::string& s, bool& ok) {
    LONG v = 0;
    LONG used = dos_StrToLong(s.c_str(), &v);
    // The whole text has to be a number: for "12x" two of three characters are used, so ok becomes
    // false. The block belongs to the store either way.
    ok = used > 0 && (size_t)used == s.size();
    auto* p = (LONG*)keep(store, sizeof(LONG));
    *p = v;
    return p;
}

void free_store(Store* store) {
    if (!store) return;
    for (void* p : store->blocks) ::operator delete(p);
    delete store;
}

LONG assign(const std::vector<Item>& items, const std::vector<Token>& tokens, const std::string& line,
            std::vector<Parsed>& out) {
    for (size_t t = 0; t < tokens.size(); t++) {
        const Token& tok = tokens[t];
        // An unquoted word that names an item is treated as a keyword wherever it stands, even if
        // a positional item is still free.
        int k = tok.quoted ? -1 : keyword_index(items, tok.text);
        if (k >= 0) {
            const Item& item = items[k];
            Parsed& p = out[k];
            if (item.s) {
                p.given = true;
                p.flag = (IPTR)(SIPTR)DOSTRUE;
                continue;
            }
            if (item.t) {
                p.given = true;
                // Each mention flips the flag, starting from 0 and not from the caller's value.
                // Given twice it ends as 0, and that 0 is written to the array.
                p.flag = p.flag ? 0 : (IPTR)(SIPTR)DOSTRUE;
                continue;
            }
            if (t + 1 >= tokens.size()) return ERROR_KEY_NEEDS_ARG;
            // The next token is the value whatever it says: after TO, the word FROM is a file
            // name, not a keyword.
            const Token& value = tokens[++t];
            p.given = true;
            if (item.f) {
                // A single quoted last token gives its unquoted text. With more after it, as in "a
                // b" c, the raw line from the opening quote is taken.
                p.values = {value.quoted && t + 1 == tokens.size() ? value.text : rest_of_line(line, value.start)};
                return 0;
            }
            // Naming an /M item again adds to its list; for other items the last value replaces
            // the earlier one.
            if (item.m) p.values.push_back(value.text);
            else p.values = {value.text};
            continue;
        }
        int target = -1;
        // A bare word goes to the first item that takes positions and is still free. An /M item is
        // never full, so it also swallows the words meant for items after it; share_multiple hands
        // those back.
        for (size_t i = 0; i < items.size(); i++) {
            const Item& item = items[i];
            if (item.s || item.t || item.k) continue;
            if (out[i].given && !item.m) continue;
            target = (int)i;
            break;
        }
        if (target < 0) return ERROR_TOO_MANY_ARGS;
        Parsed& p = out[target];
        p.given = true;
        if (items[target].f) {
            p.values = {tok.quoted && t + 1 == tokens.size() ? tok.text : rest_of_line(line, tok.start)};
            return 0;
        }
        p.values.push_back(tok.text);
    }
    return 0;
}

// Required items after the multiple one take their values from its end ("FROM/M/A,TO/A").
void share_multiple(const std::vector<Item>& items, std::vector<Parsed>& out) {
    size_t multi = items.size();
    for (size_t i = 0; i < items.size(); i++)
        if (items[i].m) multi = i;
    if (multi == items.size()) return;
    // Goes from the last item back to the one after the list, so the order of the words is kept.
    // With "a b c" for FROM/M/A,TO/A, TO gets c and FROM keeps a and b.
    for (size_t i = items.size(); i-- > multi + 1;) {
        if (!items[i].a || out[i].given || items[i].k || items[i].s || items[i].t) continue;
        // A required list keeps at least one value. With "a" alone TO stays empty and ReadArgs
        // reports the missing argument.
        if (out[multi].values.size() <= (items[multi].a ? 1u : 0u)) break;
        out[i].values = {out[multi].values.back()};
        out[i].given = true;
        out[multi].values.pop_back();
    }
}
}  // namespace

// Returns the previous text so that a nested run can put it back. Only the pointer is kept, so the
// text must stay valid until it is read or exchanged.
const char* hostdos::exchange_pending_arguments(const char* text) {
    const char* old = t_pendingArguments;
    t_pendingArguments = text;
    return old;
}

RDArgs* dos_ReadArgs(CONST_STRPTR templ, IPTR* array, RDArgs* args) {
    std::vector<Item> items;
    if (!templ || !array || !parse_template(templ, items)) return (RDArgs*)(IPTR)fail(ERROR_BAD_TEMPLATE);
    std::string line = input_line(args);
    std::vector<Token> tokens;
    if (LONG err = tokenize(line, tokens)) return (RDArgs*)(IPTR)fail(err);
    std::vector<Parsed> parsed(items.size());
    if (LONG err = assign(items, tokens, line, parsed)) return (RDArgs*)(IPTR)fail(err);
    share_multiple(items, parsed);
    // Has to follow the sharing, which may only now have filled a required item.
    for (size_t i = 0; i < items.size(); i++)
        if (items[i].a && (!parsed[i].given || (items[i].m && parsed[i].values.empty())))
            return (RDArgs*)(IPTR)fail(ERROR_REQUIRED_ARG_MISSING);

    // From here on every failure has to free the store, which holds all blocks made so far.
    auto* store = new Store;
    std::vector<IPTR> results(items.size());
    for (size_t i = 0; i < items.size(); i++) {
        const Item& item = items[i];
        Parsed& p = parsed[i];
        if (!p.given) continue;
        if (item.s || item.t) {
            results[i] = p.flag;
        } else if (item.m) {
            // One slot more than there are values, for the closing null that marks the vector's
            // end.
            auto* vec = (IPTR*)keep(*store, sizeof(IPTR) * (p.values.size() + 1));
            for (size_t v = 0; v < p.values.size(); v++) {
                bool ok = true;
                vec[v] = item.n ? (IPTR)keep_number(*store, p.values[v], ok) : (IPTR)keep_string(*store, p.values[v]);
                if (!ok) {
                    free_store(store);
                    return (RDArgs*)(IPTR)fail(ERROR_BAD_NUMBER);
                }
            }
            vec[p.values.size()] = 0;
            results[i] = (IPTR)vec;
        } else if (item.n) {
            bool ok = true;
            // The first value exists: assign and share_multiple set given on such an item only
            // together with a value.
            results[i] = (IPTR)keep_number(*store, p.values[0], ok);
            if (!ok) {
                free_store(store);
                return (RDArgs*)(IPTR)fail(ERROR_BAD_NUMBER);
            }
        } else {
            results[i] = (IPTR)keep_string(*store, p.values[0]);
        }
    }
    if (!args) {
        args = (RDArgs*)AllocVec(sizeof(RDArgs), MEMF_PUBLIC | MEMF_CLEAR);
        if (!args) {
            free_store(store);
            return (RDArgs*)(IPTR)fail(ERROR_NO_FREE_STORE);
        }
        store->ownsArgs = true;
    } else {
        // A reused RDArgs gives up its earlier results here, after the new ones are complete.
        // RDA_DAList must therefore be 0 or left by an earlier ReadArgs.
        free_store((Store*)args->RDA_DAList);
    }
    args->RDA_DAList = (IPTR)store;
    // Nothing can fail any more, so the caller's array is changed completely or not at all.
    for (size_t i = 0; i < items.size(); i++)
        if (parsed[i].given) array[i] = results[i];
    set_error(0);
    return args;
}

void dos_FreeArgs(RDArgs* args) {
    if (!args) return;
    auto* store = (Store*)args->RDA_DAList;
    // Read before free_store deletes the record that holds the flag. A caller's own RDArgs is kept
    // with its list cleared, ready for another ReadArgs.
    bool owns = store && store->ownsArgs;
    free_store(store);
    args->RDA_DAList = 0;
    if (owns) FreeVec(args);
}

// Gives -1 for an unknown keyword as well as for a template that does not parse.
LONG dos_FindArg(CONST_STRPTR templ, CONST_STRPTR keyword) {
    std::vector<Item> items;
    if (!templ || !keyword || !parse_template(templ, items)) return -1;
    return keyword_index(items, keyword);
}
