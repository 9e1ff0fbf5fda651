// The default locale. Each OpenLocale hands out its own copy of the current settings, so a test
// that changes them never pulls texts away from a locale still open.
#include <mutex>
#include <string>
#include <vector>

#include "libraries/locale.h"

namespace {

// Holds one set of current settings and copies it into each locale that is opened. The host_locale
// functions change the settings and OpenLocale reads them, all under settings_lock. The public
// Locale has only pointers, which lead into the LocaleTexts made along with it, so later changes
// do not reach an open locale. CloseLocale frees both parts together.
struct Settings {
    std::vector<std::string> languages{"english"};
    std::string decimal_point = ".";
    std::string group_separator = ",";
};

std::mutex settings_lock;
// Returns a reference to the one shared object, so callers must hold settings_lock for as long as
// they use it.
Settings& settings() {
    static Settings current;
    return current;
}

// Owns what the public pointers refer to. Once OpenLocale has filled them in, these strings must
// not be changed or moved, since that could leave the pointers dangling.
struct LocaleTexts {
    std::vector<std::string> languages;
    std::string locale_name = "default";
    std::string decimal_point;
    std::string group_separator;
    std::string empty;
    UBYTE grouping[2] = {3, 0};
    UBYTE frac_grouping[1] = {0};
    std::string date_time = "%d-%b-%y %H:%M:%S";
    std::string date = "%d-%b-%y";
    std::string time = "%H:%M:%S";
};

// The public part has to stay the first member, because CloseLocale casts the Locale pointer back
// to this type.
struct HostLocale {
    Locale pub;
    LocaleTexts* texts;
};
static_assert(offsetof(HostLocale, pub) == 0, "the public part comes first");

constexpr size_t kMaxLanguages = 9;  // the tenth slot stays NULL

}  // namespace

Locale* OpenLocale(CONST_STRPTR name) {
    if (name) return nullptr;  // only the default locale exists on this host
    // The parentheses zero the record first, so language slots that are not filled stay null and
    // end the list.
    auto* locale = new HostLocale();
    auto* texts = new LocaleTexts();
    locale->texts = texts;
    {
        // Held only while the settings are copied; everything after works on this locale's own
        // texts.
        std::lock_guard<std::mutex> guard(settings_lock);
        const Settings& s = settings();
        // Languages past the ninth are dropped: of twelve set, the first nine are copied, and slot
        // 9 remains null as the end mark.
        texts->languages.assign(s.languages.begin(),
                                s.languages.begin() + (ptrdiff_t)std::min(s.languages.size(), kMaxLanguages));
        texts->decimal_point = s.decimal_point;
        texts->group_separator = s.group_separator;
    }
    Locale& pub = locale->pub;
    pub.loc_LocaleName = texts->locale_name.data();
    // The language list may have been set to empty. The name is null then, and so is the first
    // preferred slot.
    pub.loc_LanguageName = texts->languages.empty() ? nullptr : texts->languages[0].data();
    for (size_t i = 0; i < texts->languages.size(); ++i) pub.loc_PrefLanguages[i] = texts->languages[i].data();
    pub.loc_MeasuringSystem = MS_ISO;
    pub.loc_DateTimeFormat = texts->date_time.data();
    pub.loc_DateFormat = texts->date.data();
    pub.loc_TimeFormat = texts->time.data();
    // The short formats share the strings of the long ones, so each text has two pointers to it
    // but is freed once.
    pub.loc_ShortDateTimeFormat = texts->date_time.data();
    pub.loc_ShortDateFormat = texts->date.data();
    pub.loc_ShortTimeFormat = texts->time.data();
    pub.loc_DecimalPoint = texts->decimal_point.data();
    pub.loc_GroupSeparator = texts->group_separator.data();
    pub.loc_FracGroupSeparator = texts->empty.data();
    pub.loc_Grouping = texts->grouping;
    pub.loc_FracGrouping = texts->frac_grouping;
    return &pub;
}

// Takes only what OpenLocale returned, or null, which does nothing. All texts read through the
// locale become invalid here.
void CloseLocale(Locale* locale) {
    if (!locale) return;
    auto* host = reinterpret_cast<HostLocale*>(locale);
    delete host->texts;
    delete host;
}

// Replaces the whole list. Null and empty entries are skipped, so they can't end the list early. A
// null array or a count of 0 leaves no languages at all.
void host_locale_set_languages(const CONST_STRPTR* languages, ULONG count) {
    std::lock_guard<std::mutex> guard(settings_lock);
    auto& list = settings().languages;
    list.clear();
    for (ULONG i = 0; languages && i < count; ++i)
        if (languages[i] && *languages[i]) list.emplace_back(languages[i]);
}

void host_locale_set_decimal_point(CONST_STRPTR point) {
    std::lock_guard<std::mutex> guard(settings_lock);
    // Null is stored as an empty string, as a std::string can't be assigned from a null pointer.
    settings().decimal_point = point ? point : "";
}

void host_locale_set_group_separator(CONST_STRPTR separator) {
    std::lock_guard<std::mutex> guard(settings_lock);
    settings().group_separator = separator ? separator : "";
}

void host_locale_reset() {
    std::lock_guard<std::mutex> guard(settings_lock);
    // A fresh Settings brings back the initial values: "english", a point and a comma.
    settings() = Settings{};
}
