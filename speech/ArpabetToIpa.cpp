#include "ArpabetToIpa.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <utility>

namespace verbamatic {

namespace {

struct Phone {
    std::string_view base;  // lower case, without the stress digit
    int stress = -1;        // 0, 1 or 2 for a vowel; -1 for a consonant
    bool full = false;      // an unstressed AH said in full, ʌ
};

constexpr std::array<std::pair<std::string_view, std::string_view>, 24> kConsonants{{
    {"b", "b"},   {"ch", "tʃ"}, {"d", "d"},  {"dh", "ð"}, {"f", "f"},  {"g", "ɡ"},
    {"hh", "h"},  {"jh", "dʒ"}, {"k", "k"},  {"l", "l"},  {"m", "m"},  {"n", "n"},
    {"ng", "ŋ"},  {"p", "p"},   {"r", "r"},  {"s", "s"},  {"sh", "ʃ"}, {"t", "t"},
    {"th", "θ"},  {"v", "v"},   {"w", "w"},  {"y", "j"},  {"z", "z"},  {"zh", "ʒ"},
}};

// AH and ER depend on stress, so they are handled apart.
constexpr std::array<std::pair<std::string_view, std::string_view>, 14> kVowels{{
    {"aa", "ɑ"}, {"ae", "æ"}, {"ao", "ɔ"}, {"aw", "aʊ"}, {"ax", "ə"},  {"ay", "aɪ"}, {"eh", "ɛ"},
    {"ey", "e"}, {"ih", "ɪ"}, {"iy", "i"}, {"ow", "o"},  {"oy", "ɔɪ"}, {"uh", "ʊ"}, {"uw", "u"},
}};

template <std::size_t N>
std::optional<std::string_view> Find(const std::array<std::pair<std::string_view, std::string_view>, N>& table,
                                     std::string_view key) {
    for (const auto& [arpabet, ipa] : table) {
        if (arpabet == key) {
            return ipa;
        }
    }
    return std::nullopt;
}

bool IsVowelBase(std::string_view base) {
    return base == "ah" || base == "er" || Find(kVowels, base).has_value();
}

std::optional<Phone> Parse(std::string_view text) {
    Phone phone;
    if (!text.empty() && text.back() >= '0' && text.back() <= '2') {
        phone.stress = text.back() - '0';
        text.remove_suffix(1);
    }
    phone.base = text;
    if (IsVowelBase(phone.base)) {
        phone.stress = std::max(phone.stress, 0);
        return phone;
    }
    if (Find(kConsonants, phone.base)) {
        phone.stress = -1;
        return phone;
    }
    return std::nullopt;  // a pause or anything else that is no sound of the word
}

// Consonant sequences that may begin an English syllable.
bool IsOnset(std::span<const Phone> consonants) {
    static constexpr std::array<std::string_view, 44> kClusters{
        "p r",   "p l",   "b r",   "b l",   "t r",   "d r",   "k r",   "k l",   "g r",
        "g l",   "f r",   "f l",   "th r",  "sh r",  "s p",   "s t",   "s k",   "s m",
        "s n",   "s l",   "s w",   "s f",   "t w",   "d w",   "k w",   "g w",   "th w",
        "p y",   "b y",   "k y",   "g y",   "m y",   "f y",   "v y",   "hh y",  "s p r",
        "s p l", "s t r", "s k r", "s k w", "s k l", "s p y", "s k y", "v r",
    };
    if (consonants.empty()) {
        return true;
    }
    if (consonants.size() == 1) {
        return consonants[0].base != "ng";
    }
    std::string joined;
    for (const Phone& phone : consonants) {
        if (!joined.empty()) {
            joined += ' ';
        }
        joined += phone.base;
    }
    return std::find(kClusters.begin(), kClusters.end(), joined) != kClusters.end();
}

bool EndsWith(std::string_view text, std::string_view ending);
bool StartsWith(std::string_view text, std::string_view beginning);

bool IsVowelLetter(char c) {
    return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u' || c == 'y';
}

// "arr", "ar" before a or o, "ar" before i and a consonant: the short a of marry, paradise,
// charity; not the long one of vary, parent, various.
bool SpeltAWithR(std::string_view spelling) {
    for (std::size_t at = spelling.find("ar"); at != std::string_view::npos;
         at = spelling.find("ar", at + 1)) {
        const char next = at + 2 < spelling.size() ? spelling[at + 2] : '\0';
        const char after = at + 3 < spelling.size() ? spelling[at + 3] : '\0';
        // -arily is the ɛr of -ary (ˌmɪləˈtɛrəlɪ).
        const bool arily = spelling.substr(at).starts_with("arily");
        if (next == 'r' || next == 'a' || next == 'o' ||
            (next == 'i' && after != '\0' && !IsVowelLetter(after) && !arily)) {
            return true;
        }
    }
    return false;
}

// Which vowel from the end is ɪ in a word with one of KK's ɪ endings; 0 for none.
int WeakIEnding(std::string_view spelling) {
    struct Ending {
        std::string_view letters;
        int vowel;
    };
    static constexpr std::array<Ending, 46> kEndings{{
        {"ist", 1},  {"ists", 1}, {"ism", 2},  {"isms", 2}, {"ness", 1}, {"nesses", 2},
        {"less", 1}, {"ish", 1},  {"et", 1},   {"ets", 1},  {"it", 1},   {"its", 1},
        {"itly", 2}, {"id", 1},   {"ids", 1},  {"idly", 2}, {"ice", 1},  {"ices", 2},
        {"est", 1},  {"ests", 1}, {"ess", 1},  {"ic", 1},   {"ics", 1},  {"age", 1},
        {"ages", 2}, {"ted", 1},  {"ded", 1},  {"ses", 1},  {"zes", 1},  {"shes", 1},
        {"ches", 1}, {"xes", 1},  {"ges", 1},  {"ine", 1},  {"ical", 2}, {"icals", 2},
        {"is", 1},   {"iff", 1},  {"iffs", 1}, {"ip", 1},   {"ips", 1},  {"ite", 1},
        {"ites", 1}, {"ege", 1},  {"ace", 1},  {"ise", 1},
    }};
    if (spelling.size() < 4) {
        return 0;
    }
    for (const Ending& ending : kEndings) {
        if (EndsWith(spelling, ending.letters)) {
            return ending.vowel;
        }
    }
    // origin, cabin, captain; not certain or mountain, which KK writes with n̩.
    if (EndsWith(spelling, "in") && !EndsWith(spelling, "ain") && !EndsWith(spelling, "ein")) {
        return 1;
    }
    return 0;
}

std::vector<Phone> ParseAll(std::span<const std::string> phones, std::string_view spelling = {}) {
    std::vector<Phone> parsed;
    parsed.reserve(phones.size() + 4);
    for (const std::string& text : phones) {
        if (auto phone = Parse(text)) {
            parsed.push_back(*phone);
        }
    }
    // flite's lexicon writes an unstressed u before a vowel as ə and a glide (ch ax0 w ax0 l);
    // after ch, jh, sh, zh and y the dictionaries print ʊ (ˈæktʃʊəl, ɪˌvækjʊˈeʃən).
    for (std::size_t i = 1; i + 2 < parsed.size(); ++i) {
        const std::string_view before = parsed[i - 1].base;
        const bool palatal = before == "ch" || before == "jh" || before == "sh" ||
                             before == "zh" || before == "y";
        if (palatal && parsed[i].base == "ax" && parsed[i + 1].base == "w" &&
            parsed[i + 2].stress >= 0) {
            parsed[i].base = "uh";
            parsed.erase(parsed.begin() + static_cast<std::ptrdiff_t>(i + 1));
        }
    }
    // The lexicon writes the u of some -uous words as a bare glide (s ih1 n w ax0 s), a syllable
    // short: ˈsɪnjuəs, like continuous; after tʃ, dʒ, ʃ, l and r without the j (ˈʌŋktʃuəs).
    if (EndsWith(spelling, "uous") || EndsWith(spelling, "uously") ||
        EndsWith(spelling, "uousness")) {
        for (std::size_t i = parsed.size(); i-- > 1;) {
            if (parsed[i].base != "w" || i + 1 >= parsed.size() || parsed[i + 1].stress < 0) {
                continue;
            }
            const std::string_view before = parsed[i - 1].base;
            if (parsed[i - 1].stress >= 0) {
                break;  // a vowel before: the glide of u and a vowel, as it should be
            }
            const bool palatal = before == "ch" || before == "jh" || before == "sh" ||
                                 before == "zh" || before == "l" || before == "r";
            parsed[i] = Phone{"uw", 0};
            if (!palatal) {
                parsed.insert(parsed.begin() + static_cast<std::ptrdiff_t>(i), Phone{"y", -1});
            }
            Phone& ous = parsed[i + (palatal ? 1 : 2)];
            if (ous.base == "ah" || ous.base == "ax") {
                ous.stress = 0;
            }
            break;
        }
    }
    // Unstressed ex- before a vowel is ɪɡz (ɪɡˈzæspəˌret), which letter-to-sound says ks.
    if (StartsWith(spelling, "ex") && spelling.size() > 3 &&
        (IsVowelLetter(spelling[2]) || (spelling[2] == 'h' && IsVowelLetter(spelling[3]))) &&
        parsed.size() > 3 && parsed[0].stress == 0 && parsed[1].base == "k" &&
        parsed[2].base == "s" && parsed[3].stress > 0) {
        parsed[1].base = "g";
        parsed[2].base = "z";
    }
    // An r after ʊ, and after aɪ and aʊ in -ire and -our, belongs to the vowel's syllable: KK
    // prints pjʊr, faɪr, aʊr as one syllable, where the lexicon has a second vowel (ay1 er0).
    static constexpr std::array<std::string_view, 7> kOneSyllableR{
        "ire", "ires", "ired", "our", "ours", "oir", "oirs"};
    const bool rEnding = std::any_of(kOneSyllableR.begin(), kOneSyllableR.end(),
                                     [&](std::string_view ending) { return EndsWith(spelling, ending); });
    for (std::size_t i = 0; i + 1 < parsed.size(); ++i) {
        if (parsed[i + 1].base != "er" || parsed[i + 1].stress != 0) {
            continue;
        }
        const bool lastVowel = std::none_of(parsed.begin() + static_cast<std::ptrdiff_t>(i + 2),
                                            parsed.end(), [](const Phone& p) { return p.stress >= 0; });
        const std::string_view vowel = parsed[i].base;
        if (vowel == "uh" || (rEnding && lastVowel && (vowel == "ay" || vowel == "aw"))) {
            parsed[i + 1] = Phone{"r", -1};
        }
    }
    // KK writes ɪ, not ə, in the unstressed syllable of many endings (ˈpɛsəmɪst, ˈhɑnɪst,
    // ˈɡʊdnɪs, ˈɔfɪs, ɪkˈsplɪsɪt, ˈbæskɪt, ˈɔrədʒɪn, ˈhɛrətɪdʒ, məˈθɑdɪkəl, kəˈθɑrsɪs,
    // ˈpɑntɪf, ˈtulɪp, ˈfevərɪt, ˈkɑlɪdʒ, ˈsɝfɪs, ˈtritɪs): the vowel counted from the end.
    if (const int fromEnd = WeakIEnding(spelling); fromEnd > 0) {
        int seen = 0;
        for (std::size_t i = parsed.size(); i-- > 0;) {
            if (parsed[i].stress < 0) {
                continue;
            }
            if (++seen == fromEnd) {
                if ((parsed[i].base == "ax" || parsed[i].base == "ah") && parsed[i].stress == 0) {
                    parsed[i].base = "ih";
                }
                break;
            }
        }
    }
    // The lexicon's verbs in -ate keep their e unstressed (g r ae1 jh ax0 w ey0 t), where KK
    // marks it secondary (ˈɡrædʒʊˌet).
    if (EndsWith(spelling, "ate") || EndsWith(spelling, "ates") || EndsWith(spelling, "ated")) {
        for (std::size_t i = parsed.size(); i-- > 0;) {
            if (parsed[i].stress >= 0) {
                if (parsed[i].base == "ey" && parsed[i].stress == 0 && i > 0) {
                    parsed[i].stress = 2;
                }
                break;
            }
        }
    }
    // The lexicon puts a t between n and ʃ where -tial, -tion, -sion, -cial are spelt
    // (ɪkˈspæntʃən); KK prints none (ɪkˈspænʃən, ˌɛkspoˈnɛnʃəl). -nture keeps its tʃ.
    const bool nShSpelt = spelling.find("ntia") != std::string_view::npos ||
                          spelling.find("ntio") != std::string_view::npos ||
                          spelling.find("nsio") != std::string_view::npos ||
                          spelling.find("ncia") != std::string_view::npos;
    if (nShSpelt) {
        for (std::size_t i = 1; i < parsed.size(); ++i) {
            if (parsed[i].base == "ch" && parsed[i - 1].base == "n") {
                parsed[i].base = "sh";
            }
        }
    }
    // KK writes the vowel of near and hero ɪ before r (nɪr, tɪr, ˈhɪro), where the lexicon has
    // i for some words (tear t iy1 r).
    for (std::size_t i = 0; i + 1 < parsed.size(); ++i) {
        if (parsed[i].base == "iy" && parsed[i + 1].base == "r") {
            parsed[i].base = "ih";
        }
    }
    // The lexicon says marry as merry; KK keeps æ where the spelling has a before r and a vowel
    // (ˈmærɪ, ˈtʃærətɪ, ˈpærəˌlɛl) and ɛ where a long a is spelt (vary, parent, area, -arian).
    if (SpeltAWithR(spelling)) {
        for (std::size_t i = 0; i + 2 < parsed.size(); ++i) {
            if (parsed[i].base == "eh" && parsed[i].stress >= 1 && parsed[i + 1].base == "r" &&
                parsed[i + 2].stress >= 0) {
                parsed[i].base = "ae";
            }
        }
    }
    // The prefix un- keeps its full vowel unstressed (ʌnˈkʌmfɚtəbəl), where the lexicon
    // reduces it; until and unless are no un- words.
    if (StartsWith(spelling, "un") && spelling != "until" && spelling != "unless" &&
        parsed.size() > 2 && (parsed[0].base == "ah" || parsed[0].base == "ax") &&
        parsed[0].stress == 0 && parsed[1].base == "n") {
        parsed[0].base = "ah";
        parsed[0].full = true;
    }
    // An unstressed r-coloured vowel before another vowel is ə with its r beginning the next
    // syllable, as KK dictionaries print it (ˈækjərəsɪ, not ˈækjɚəsɪ, which reads as one
    // syllable more).
    for (std::size_t i = 0; i + 1 < parsed.size(); ++i) {
        if (parsed[i].base == "er" && parsed[i].stress == 0 && parsed[i + 1].stress >= 0) {
            parsed[i].base = "ax";
            parsed.insert(parsed.begin() + static_cast<std::ptrdiff_t>(i + 1), Phone{"r", -1});
        }
    }
    return parsed;
}

// Index of the first phone of each syllable: the consonants between two vowels go to the second
// as far as they make an onset.
std::vector<std::size_t> SyllableStarts(const std::vector<Phone>& phones) {
    std::vector<std::size_t> vowels;
    for (std::size_t i = 0; i < phones.size(); ++i) {
        if (phones[i].stress >= 0) {
            vowels.push_back(i);
        }
    }
    std::vector<std::size_t> starts;
    if (vowels.empty()) {
        if (!phones.empty()) {
            starts.push_back(0);
        }
        return starts;
    }
    starts.push_back(0);
    for (std::size_t v = 1; v < vowels.size(); ++v) {
        const std::size_t first = vowels[v - 1] + 1;
        const std::size_t end = vowels[v];
        std::size_t start = first;
        while (start < end &&
               !IsOnset(std::span<const Phone>(phones.data() + start, end - start))) {
            ++start;
        }
        // KK keeps s with a short full vowel before it where a nasal, l, w or f follows and the
        // next syllable is stressed: dɪsˈmɪs, mɪsˈlid (not before a stop: mɪˈstek; not after ə:
        // əˈslip).
        const std::string_view before = phones[vowels[v - 1]].base;
        const bool shortBefore = before == "ih" || before == "eh" || before == "ae" ||
                                 before == "aa" || before == "uh" ||
                                 (before == "ah" && phones[vowels[v - 1]].stress > 0);
        if (start + 1 < end && phones[start].base == "s" && shortBefore &&
            phones[end].stress > 0) {
            const std::string_view next = phones[start + 1].base;
            if (next == "m" || next == "n" || next == "l" || next == "w" || next == "f") {
                ++start;
            }
        }
        starts.push_back(start);
    }
    return starts;
}

bool EndsWith(std::string_view text, std::string_view ending) {
    return text.size() >= ending.size() && text.substr(text.size() - ending.size()) == ending;
}

bool StartsWith(std::string_view text, std::string_view beginning) {
    return text.substr(0, beginning.size()) == beginning;
}

// Among several stressed syllables, the primary one: the last before the endings that draw the
// stress to the end of a word (informˈation, charactərˈistic, afterˈnoon, fundaˈmental,
// appreˈhend, indeˈpendence, enterˈtain: a Latin verb's stem, not a compound's end), and
// the last when two syllables or more follow it (ˌɪˈnækjərət); the first otherwise, as in
// compounds (ˈblackˌboard, ˈbasketˌball) and before a suffix of its own stress (ˈorganˌize).
bool LastStressIsPrimary(std::string_view spelling) {
    static constexpr std::string_view kLateEndings[] = {
        "tion", "tions", "sion", "sions", "cian", "cians", "ic",  "ics",  "ical", "ically",
        "ity",  "ities", "ial",  "ian",   "ious", "eous",  "ee",  "ees",  "eer",  "eers",
        "ese",  "ique",  "oon",  "oons",  "ette", "ettes", "self", "selves", "teen", "teens",
        "ology", "ologist", "osis", "itis", "ental", "entally", "escent", "escence", "ent",
        "ents", "hend", "hends", "mend", "mends", "cend", "cends", "tend", "tends", "pend",
        "pends", "pendence", "ensive", "pond", "ponds", "pondence", "tain", "tains",
    };
    static constexpr std::array<std::string_view, 5> kLatePrefixes{"under", "over", "inter",
                                                                   "counter", "super"};
    // -ident and -ment keep the first (ˈprɛzədənt, ˈdɑkjəmənt); other -ent the last
    // (ˌrɛprɪˈzɛnt).
    for (std::string_view early : {"ident", "idents", "ment", "ments"}) {
        if (EndsWith(spelling, early)) {
            return false;
        }
    }
    for (std::string_view ending : kLateEndings) {
        if (EndsWith(spelling, ending)) {
            return true;
        }
    }
    for (std::string_view prefix : kLatePrefixes) {
        if (StartsWith(spelling, prefix) && spelling.size() > prefix.size() + 2) {
            return true;
        }
    }
    // un- before a stressed stem (ˌʌnˈfɛr), but not uni- (ˈjunəˌfɔrm).
    return StartsWith(spelling, "un") && !StartsWith(spelling, "uni") && spelling.size() > 4;
}

// Where the phone stands, as far as its letter depends on it.
struct Place {
    bool wordFinal = false;
    bool beforeVowel = false;
    bool firstSyllable = false;
    bool lastSyllable = false;
    bool iedEnding = false;  // the word ends in -ied (ˈmærɪd)
    bool prefixI = false;    // the word begins with re-, pre-, de- or be-, whose i is the caller's
};

std::string_view IpaOf(const Phone& phone, const Place& place) {
    if (phone.base == "ah") {
        return phone.stress == 0 && !phone.full ? "ə" : "ʌ";
    }
    if (phone.base == "er") {
        return phone.stress == 0 ? "ɚ" : "ɝ";
    }
    // KK writes an unstressed i as ɪ: at a word's end (ˈhæpɪ), before a vowel (ˈsɪrɪəs,
    // dʒɪˈɑɡrəfɪ) and inside a word (ˈɛnɪˌbɑdɪ, ˌsɛmɪˈsɝkjəlɚ). The i of re- and pre- "again"
    // stays (riˈsaɪkəl, riˈopən): which prefix means that is for the caller to say (ih0). The
    // last syllable keeps the i the lexicon writes for a weaker stress (ˈdikris, ˈspiʃiz), but
    // for -ied (ˈmærɪd).
    const bool prefixed = place.firstSyllable && place.prefixI;
    if (phone.base == "iy" && phone.stress == 0 &&
        (place.wordFinal || (place.beforeVowel && !prefixed) ||
         (!place.firstSyllable && (!place.lastSyllable || place.iedEnding)))) {
        return "ɪ";
    }
    if (auto vowel = Find(kVowels, phone.base)) {
        return *vowel;
    }
    return Find(kConsonants, phone.base).value_or("");
}

// Stress of each syllable: its vowel's digit.
std::vector<int> SyllableStress(const std::vector<Phone>& parsed,
                                const std::vector<std::size_t>& starts) {
    std::vector<int> stress(starts.size(), 0);
    for (std::size_t s = 0; s < starts.size(); ++s) {
        const std::size_t end = s + 1 < starts.size() ? starts[s + 1] : parsed.size();
        for (std::size_t i = starts[s]; i < end; ++i) {
            stress[s] = std::max(stress[s], parsed[i].stress);
        }
    }
    return stress;
}

// The syllable that takes the primary mark; none for a word of one syllable.
std::optional<std::size_t> PrimarySyllable(const std::vector<Phone>& parsed,
                                           const std::vector<std::size_t>& starts,
                                           const std::vector<int>& stress,
                                           std::string_view spelling) {
    std::optional<std::size_t> primary;
    if (starts.size() > 1) {
        // 1 is primary in the CMU set; a 2 counts only where no syllable has a 1.
        const bool anyPrimary = std::find(stress.begin(), stress.end(), 1) != stress.end();
        const int top = anyPrimary ? 1 : 2;
        std::vector<std::size_t> strongest;
        for (std::size_t s = 0; s < stress.size(); ++s) {
            if (stress[s] == top) {
                strongest.push_back(s);
            }
        }
        // Letter-to-sound sometimes leaves a word with no stress at all: the first full vowel
        // takes it (əˈfre).
        if (strongest.empty()) {
            for (std::size_t s = 0; s < starts.size() && strongest.empty(); ++s) {
                const std::size_t end = s + 1 < starts.size() ? starts[s + 1] : parsed.size();
                for (std::size_t i = starts[s]; i < end; ++i) {
                    const std::string_view base = parsed[i].base;
                    if (parsed[i].stress >= 0 && base != "ax" && base != "ah" && base != "er" &&
                        base != "ih") {
                        strongest.push_back(s);
                        break;
                    }
                }
            }
        }
        // Reduced vowels only: the first syllable takes it, as a word of two syllables or more
        // always has one.
        if (strongest.empty()) {
            strongest.push_back(0);
        }
        if (!strongest.empty()) {
            const bool late = top == 1 && strongest.size() > 1 &&
                              (LastStressIsPrimary(spelling) || strongest.back() + 3 <= starts.size());
            primary = late ? strongest.back() : strongest.front();
        }
    }
    return primary;
}

}  // namespace

std::vector<std::vector<std::string>> SplitSyllables(std::span<const std::string> phones) {
    const std::vector<Phone> parsed = ParseAll(phones);
    const std::vector<std::size_t> starts = SyllableStarts(parsed);
    std::vector<std::vector<std::string>> syllables;
    for (std::size_t s = 0; s < starts.size(); ++s) {
        const std::size_t end = s + 1 < starts.size() ? starts[s + 1] : parsed.size();
        std::vector<std::string> syllable;
        for (std::size_t i = starts[s]; i < end; ++i) {
            syllable.emplace_back(parsed[i].base);
        }
        syllables.push_back(std::move(syllable));
    }
    return syllables;
}

std::string ArpabetToIpa(std::span<const std::string> phones, std::string_view spelling) {
    const std::vector<Phone> parsed = ParseAll(phones, spelling);
    const std::vector<std::size_t> starts = SyllableStarts(parsed);
    const std::vector<int> stress = SyllableStress(parsed, starts);
    const std::optional<std::size_t> primary = PrimarySyllable(parsed, starts, stress, spelling);
    std::string ipa;
    for (std::size_t s = 0; s < starts.size(); ++s) {
        if (primary) {
            if (s == *primary) {
                ipa += "ˈ";
            } else if (stress[s] > 0) {
                ipa += "ˌ";
            }
        }
        const std::size_t end = s + 1 < starts.size() ? starts[s + 1] : parsed.size();
        for (std::size_t i = starts[s]; i < end; ++i) {
            Place place;
            place.wordFinal = i + 1 == parsed.size();
            place.beforeVowel = i + 1 < parsed.size() && parsed[i + 1].stress >= 0;
            place.firstSyllable = s == 0;
            place.lastSyllable = s + 1 == starts.size();
            place.iedEnding = EndsWith(spelling, "ied");
            place.prefixI = StartsWith(spelling, "re") || StartsWith(spelling, "pre") ||
                            StartsWith(spelling, "de") || StartsWith(spelling, "be");
            ipa += IpaOf(parsed[i], place);
        }
    }
    return ipa;
}

std::vector<std::string> OnePrimaryStress(std::span<const std::string> phones,
                                          std::string_view spelling) {
    // The phones as given, each with its place, so that the digits can be written back.
    std::vector<Phone> parsed;
    std::vector<std::size_t> place;
    for (std::size_t i = 0; i < phones.size(); ++i) {
        if (auto phone = Parse(phones[i])) {
            parsed.push_back(*phone);
            place.push_back(i);
        }
    }
    const std::vector<std::size_t> starts = SyllableStarts(parsed);
    const std::vector<int> stress = SyllableStress(parsed, starts);
    const std::optional<std::size_t> primary = PrimarySyllable(parsed, starts, stress, spelling);
    std::vector<std::string> marked(phones.begin(), phones.end());
    if (!primary) {
        return marked;
    }
    for (std::size_t s = 0; s < starts.size(); ++s) {
        const std::size_t end = s + 1 < starts.size() ? starts[s + 1] : parsed.size();
        for (std::size_t i = starts[s]; i < end; ++i) {
            if (parsed[i].stress < 0) {
                continue;
            }
            const int digit = s == *primary ? 1 : (parsed[i].stress > 0 ? 2 : 0);
            marked[place[i]] = std::string(parsed[i].base) + static_cast<char>('0' + digit);
        }
    }
    return marked;
}

}  // namespace verbamatic
