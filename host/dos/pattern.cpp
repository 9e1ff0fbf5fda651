// Patterns in the platform's syntax: ? one character, #x any number of x, (a|b) alternatives,
// ~x anything but x, [a-z] and [~a-z] classes, % nothing, ' takes the next character literally.
// ParsePattern stores a marker byte and the pattern; MatchPattern interprets it.
#include <cctype>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dos/dosasl.h"
#include "dosprivate.h"

using namespace hostdos;

namespace {
// A recursive-descent parser turns pattern text into a tree of nodes, and a backtracking matcher
// walks that tree over the string. The ParsePattern calls use the parser only to check the text,
// then store the text itself behind the marker, so each match parses it again. The matcher hands
// every node a continuation that stands for the rest of the pattern; a node tries one possible end
// after another until the continuation accepts.
struct PNode;
using Seq = std::vector<PNode>;
// The kind decides which of the other fields count. Copies of a node share its child, which is not
// changed once parsed.
struct PNode {
    enum Kind { Lit, Any, Class, Group, Repeat, Not, Empty } kind = Lit;
    char ch = 0;
    bool negated = false;                         // Class
    std::vector<std::pair<char, char>> ranges;    // Class
    std::vector<Seq> alts;                        // Group
    std::shared_ptr<PNode> child;                 // Repeat, Not
};

struct Parser {
    const char* p;
    // Goes false at the first syntax error and stays so; item() and sequence() then stop.
    bool ok = true;

    // False means either a syntax error or the end of the sequence; only ok tells them apart. The
    // closing '|' or ')' is left unread for the caller.
    bool item(PNode& out) {
        char c = *p;
        if (!c || c == '|' || c == ')') return false;
        p++;
        switch (c) {
        case '?': out.kind = PNode::Any; return true;
        case '%': out.kind = PNode::Empty; return true;
        case '\'':
            if (!*p) return ok = false;
            out.kind = PNode::Lit;
            out.ch = *p++;
            return true;
        case '#':
        case '~': {
            auto sub = std::make_shared<PNode>();
            // The prefix binds to one item: "#ab" is any number of a, then one b, while "#(ab)"
            // repeats the pair. A prefix with nothing after it is an error.
            if (!item(*sub)) return ok = false;
            out.kind = c == '#' ? PNode::Repeat : PNode::Not;
            out.child = sub;
            return true;
        }
        case '(': {
            out.kind = PNode::Group;
            while (true) {
                // An alternative may be empty, so "(a|)" matches an a or nothing.
                out.alts.push_back(sequence());
                if (!ok) return false;
                if (*p == '|') {
                    p++;
                    continue;
                }
                if (*p == ')') {
                    p++;
                    return true;
                }
                return ok = false;
            }
        }
        case '[': {
            out.kind = PNode::Class;
            if (*p == '~') {
                out.negated = true;
                p++;
            }
            while (*p && *p != ']') {
                char lo = *p++;
                if (lo == '\'' && *p) lo = *p++;
                char hi = lo;
                // A '-' forms a range only when a character other than ']' follows: "[a-]" holds a
                // and '-' as two single entries, each with equal ends.
                if (*p == '-' && p[1] && p[1] != ']') {
                    p++;
                    hi = *p++;
                    if (hi == '\'' && *p) hi = *p++;
                }
                out.ranges.push_back({lo, hi});
            }
            if (*p != ']') return ok = false;
            p++;
            return true;
        }
        default:
            out.kind = PNode::Lit;
            out.ch = c;
            return true;
        }
    }

    Seq sequence() {
        Seq seq;
        PNode n;
        while (ok && item(n)) {
            seq.push_back(n);
            // item() sets only the fields its kind needs, so without a fresh node a group's
            // alternatives would leak into the next one.
            n = PNode{};
        }
        return seq;
    }
};

// An escaped character is skipped, so "a'?b" counts as plain.
bool is_wild(const char* s) {
    for (; *s; s++) {
        if (*s == '\'') {
            if (s[1]) s++;
            continue;
        }
        if (strchr("?#()|~[]%", *s)) return true;
    }
    return false;
}

struct Matcher {
    // Only a reference: the string has to outlive the matcher.
    const std::string& s;
    bool nocase;
    using Cont = std::function<bool(size_t)>;

    bool same(char a, char b) const {
        return nocase ? tolower((unsigned char)a) == tolower((unsigned char)b) : a == b;
    }
    bool in_class(const PNode& n, char c) const {
        bool hit = false;
        for (auto [lo, hi] : n.ranges) {
            unsigned char x = (unsigned char)c;
            if (nocase) {
                // Both cases of the character are tried against the range as written, so "[a-f]"
                // accepts D through its lower-case form.
                unsigned char l = (unsigned char)tolower((unsigned char)c), u = (unsigned char)toupper((unsigned char)c);
                if ((l >= (unsigned char)lo && l <= (unsigned char)hi) || (u >= (unsigned char)lo && u <= (unsigned char)hi)) hit = true;
            } else if (x >= (unsigned char)lo && x <= (unsigned char)hi) {
                hit = true;
            }
        }
        return hit != n.negated;
    }
    // The continuation receives the position after the node, and true means that the rest of the
    // pattern matched as well.
    bool node(const PNode& n, size_t pos, const Cont& k) const {
        switch (n.kind) {
        case PNode::Lit: return pos < s.size() && same(s[pos], n.ch) && k(pos + 1);
        case PNode::Any: return pos < s.size() && k(pos + 1);
        case PNode::Class: return pos < s.size() && in_class(n, s[pos]) && k(pos + 1);
        case PNode::Empty: return k(pos);
        case PNode::Group:
            for (const Seq& alt : n.alts)
                if (seq(alt, 0, pos, k)) return true;
            return false;
        case PNode::Repeat:
            if (k(pos)) return true;
            // Fewest repeats are tried first. Each further round must move forward, otherwise "#%"
            // would recurse forever on an empty match.
            return node(*n.child, pos, [&](size_t q) { return q > pos && node(n, q, k); });
        case PNode::Not:
            // Tries every stretch from pos that the child does not match in full. For "~(abc)" on
            // "abc", ends 0 to 2 leave text over and end 3 is the child's own match, so it fails;
            // on "abcd" end 4 succeeds.
            for (size_t end = pos; end <= s.size(); end++) {
                bool matches = node(*n.child, pos, [end](size_t q) { return q == end; });
                if (!matches && k(end)) return true;
            }
            return false;
        }
        return false;
    }
    bool seq(const Seq& q, size_t i, size_t pos, const Cont& k) const {
        if (i == q.size()) return k(pos);
        return node(q[i], pos, [&](size_t next) { return seq(q, i + 1, next, k); });
    }
};

LONG parse(CONST_STRPTR pattern, STRPTR buffer, LONG length, UBYTE marker) {
    if (!pattern || !buffer || length <= 0) return -1;
    size_t n = strlen(pattern);
    // Room for the marker and the NUL: "#?" needs 4 bytes.
    if (n + 2 > (size_t)length) return fail(ERROR_BUFFER_OVERFLOW, -1);
    Parser parser{pattern};
    parser.sequence();
    // Text left over means a stray ')' or a '|' outside brackets, so "a|b" is refused while
    // "(a|b)" parses. The buffer is still untouched here.
    if (!parser.ok || *parser.p) return fail(ERROR_BAD_TEMPLATE, -1);
    buffer[0] = (char)marker;
    memcpy(buffer + 1, pattern, n + 1);
    return is_wild(pattern) ? 1 : 0;
}

LONG match(CONST_STRPTR parsed, CONST_STRPTR string, bool nocase) {
    if (!parsed || !string) return DOSFALSE;
    const char* pat = parsed;
    // The marker is optional; text without one is read as a pattern from its first character.
    if ((UBYTE)*pat == P_ANY || (UBYTE)*pat == P_NOCASE) {
        nocase = nocase || (UBYTE)*pat == P_NOCASE;
        pat++;
    }
    Parser parser{pat};
    Seq seq = parser.sequence();
    if (!parser.ok) return DOSFALSE;
    std::string s = string;
    Matcher m{s, nocase};
    // The last continuation insists on the end of the string, so "a" does not match "ab".
    return m.seq(seq, 0, 0, [&](size_t q) { return q == s.size(); }) ? DOSTRUE : DOSFALSE;
}
}  // namespace

LONG dos_ParsePattern(CONST_STRPTR pattern, STRPTR buffer, LONG length) { return parse(pattern, buffer, length, P_ANY); }
LONG dos_ParsePatternNoCase(CONST_STRPTR pattern, STRPTR buffer, LONG length) {
    return parse(pattern, buffer, length, P_NOCASE);
}
LONG dos_MatchPattern(CONST_STRPTR parsed, CONST_STRPTR string) { return match(parsed, string, false); }
LONG dos_MatchPatternNoCase(CONST_STRPTR parsed, CONST_STRPTR string) { return match(parsed, string, true); }
