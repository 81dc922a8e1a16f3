/*
 * Answers questions about English words from constant tables and a few spelling rules, with no
 * state kept between calls, so the functions do not depend on one another or on any order. Words
 * are compared byte for byte with lower-case entries, so a capital letter or a typographic
 * apostrophe finds nothing. The lookups scan their short tables from the start. Numbers are built
 * up as words from two small tables, and an ordinal then changes just the last word. American
 * spellings are gathered as candidates, table first and rules after, and a candidate need not be a
 * real word: the caller's dictionary decides.
 */
#include "SpokenForms.h"

#include <algorithm>
#include <array>
#include <utility>

namespace verbamatic {

namespace {

using Pair = std::pair<std::string_view, std::string_view>;

// As KK prints them, American: don't [dont], not the [dɑnt] that letter-to-sound makes.
constexpr std::array<Pair, 62> kContractions{{
    {"don't", "dont"},        {"won't", "wont"},        {"can't", "kænt"},
    {"isn't", "ˈɪzn̩t"},       {"aren't", "ɑrnt"},       {"wasn't", "ˈwɑzn̩t"},
    {"weren't", "wɝnt"},      {"doesn't", "ˈdʌzn̩t"},    {"didn't", "ˈdɪdn̩t"},
    {"haven't", "ˈhævn̩t"},    {"hasn't", "ˈhæzn̩t"},     {"hadn't", "ˈhædn̩t"},
    {"shouldn't", "ˈʃʊdn̩t"},  {"wouldn't", "ˈwʊdn̩t"},   {"couldn't", "ˈkʊdn̩t"},
    {"mustn't", "ˈmʌsn̩t"},    {"needn't", "ˈnidn̩t"},    {"mightn't", "ˈmaɪtn̩t"},
    {"shan't", "ʃænt"},       {"ain't", "ent"},         {"daren't", "dɛrnt"},
    {"i'm", "aɪm"},           {"i've", "aɪv"},          {"i'll", "aɪl"},
    {"i'd", "aɪd"},           {"you're", "jʊr"},        {"you've", "juv"},
    {"you'll", "jul"},        {"you'd", "jud"},         {"he's", "hiz"},
    {"he'll", "hil"},         {"he'd", "hid"},          {"she's", "ʃiz"},
    {"she'll", "ʃil"},        {"she'd", "ʃid"},         {"it's", "ɪts"},
    {"it'll", "ˈɪtl̩"},         {"it'd", "ˈɪtəd"},        {"we're", "wɪr"},
    {"we've", "wiv"},         {"we'll", "wil"},         {"we'd", "wid"},
    {"they're", "ðɛr"},       {"they've", "ðev"},       {"they'll", "ðel"},
    {"they'd", "ðed"},        {"that's", "ðæts"},       {"that'll", "ˈðætl̩"},
    {"there's", "ðɛrz"},      {"here's", "hɪrz"},       {"what's", "wʌts"},
    {"where's", "wɛrz"},     {"who's", "huz"},         {"who'll", "hul"},
    {"who'd", "hud"},         {"how's", "haʊz"},        {"let's", "lɛts"},
    {"o'clock", "əˈklɑk"},    {"ma'am", "mæm"},         {"y'all", "jɔl"},
    {"can't've", "ˈkæntəv"},  {"'em", "əm"},
}};

// Indexed by letter minus 'a', so the order must stay alphabetical. Phones are separated by single
// spaces, and the digit after a vowel is its stress.
constexpr std::array<std::string_view, 26> kLetterNames{
    "ey1",      "b iy1", "s iy1",   "d iy1", "iy1",   "eh1 f", "jh iy1", "ey1 ch", "ay1",
    "jh ey1",   "k ey1", "eh1 l",   "eh1 m", "eh1 n", "ow1",   "p iy1",  "k y uw1",
    "aa1 r",    "eh1 s", "t iy1",   "y uw1", "v iy1", "d ah1 b ax0 l y uw0",
    "eh1 k s",  "w ay1", "z iy1"};

// The array's size must match its entries: a size too large leaves empty strings at the end, and
// an empty word would then be found here. The same holds for the other searched tables.
constexpr std::array<std::string_view, 24> kReadAsWords{
    "nasa", "nato", "unesco", "unicef", "aids", "opec", "sars", "fifa", "laser", "radar",
    "scuba", "sonar", "pin", "covid", "ikea", "nasdaq", "toefl", "ielts", "gif", "jpeg",
    "awol", "ascii", "asean", "apec"};

// The index is the number itself, 0 to 19.
constexpr std::array<std::string_view, 20> kOnes{
    "zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten",
    "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen", "seventeen", "eighteen",
    "nineteen"};
// Indexed by the tens digit. The two empty entries only hold the places of 0 and 1, since numbers
// below 20 come from kOnes.
constexpr std::array<std::string_view, 10> kTens{
    "", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};

// Only the ordinals that NumberWords cannot make by adding an ending; "twelve" and the words in -y
// have branches of their own there.
constexpr std::array<Pair, 6> kOrdinals{{
    {"one", "first"}, {"two", "second"}, {"three", "third"}, {"five", "fifth"},
    {"eight", "eighth"}, {"nine", "ninth"}}};

constexpr std::array<std::string_view, 44> kWeakWords{
    "a",    "an",   "the",  "of",    "to",     "and",  "or",   "as",    "at",   "by",   "for",
    "from", "in",   "into", "on",    "onto",   "with", "be",   "is",    "are",  "was",  "were",
    "one's", "oneself", "sb's", "sth's", "his", "her", "its", "my",   "your", "our",  "their",
    "it",   "him",  "them", "us",    "me",     "than", "that", "but",   "nor",  "so",   "if"};

constexpr std::array<std::string_view, 6> kPlaceholders{"sb", "sth", "sb's", "sth's", "sp",
                                                        "etc"};

// British spellings the rules do not reach, or reach wrongly.
constexpr std::array<Pair, 44> kBritish{{
    {"gaol", "jail"},           {"gaols", "jails"},           {"tyre", "tire"},
    {"tyres", "tires"},         {"kerb", "curb"},             {"pyjamas", "pajamas"},
    {"aluminium", "aluminum"},  {"jewellery", "jewelry"},     {"manoeuvre", "maneuver"},
    {"manoeuvres", "maneuvers"}, {"programme", "program"},    {"programmes", "programs"},
    {"cheque", "check"},        {"cheques", "checks"},        {"plough", "plow"},
    {"mould", "mold"},          {"moult", "molt"},            {"smoulder", "smolder"},
    {"sceptic", "skeptic"},     {"sceptical", "skeptical"},   {"scepticism", "skepticism"},
    {"storey", "story"},        {"draught", "draft"},         {"connexion", "connection"},
    {"reflexion", "reflection"}, {"yoghurt", "yogurt"},       {"aeroplane", "airplane"},
    {"judgement", "judgment"},  {"ageing", "aging"},          {"enrol", "enroll"},
    {"fulfil", "fulfill"},      {"skilful", "skillful"},      {"wilful", "willful"},
    {"instil", "instill"},      {"distil", "distill"},        {"appal", "appall"},
    {"practise", "practice"},   {"odour", "odor"},            {"meagre", "meager"},
    {"ochre", "ocher"},         {"sulphur", "sulfur"},        {"moustache", "mustache"},
    {"pedlar", "peddler"},      {"behove", "behoove"},
}};

// Real words that the rules would take for British spellings of others.
constexpr std::array<std::string_view, 4> kNotBritish{"timbre", "canoes", "canoed", "expertise"};

// Lower case only. Here y is a vowel wherever it stands, unlike in the stress rules, which look at
// the letter before it.
bool IsVowel(char c) {
    return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u' || c == 'y';
}

// Counts runs of vowel letters as a rough number of syllables: "trave" has two, "ca" one, and
// "queue" one as well.
int VowelGroups(std::string_view text) {
    int groups = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsVowel(text[i]) && (i == 0 || !IsVowel(text[i - 1]))) {
            ++groups;
        }
    }
    return groups;
}

// Swaps `from` for `to` where the word ends in `from` plus one of the endings, and keeps that
// ending: "centres" with "tre", "ter" and "s" gives "centers". At least one letter must stand
// before the match. The first ending that fits is the only one used, so a call adds one candidate
// at most.
void AddWithEnding(std::vector<std::string>& out, std::string_view word, std::string_view from,
                   std::string_view to, const std::vector<std::string_view>& endings) {
    for (std::string_view ending : endings) {
        const std::string whole = std::string(from) + std::string(ending);
        if (word.size() > whole.size() && word.ends_with(whole)) {
            out.push_back(std::string(word.substr(0, word.size() - whole.size())) +
                          std::string(to) + std::string(ending));
            return;
        }
    }
}

}  // namespace

// The view returned points into the constant table, so it stays valid for the whole run.
std::optional<std::string_view> ContractionIpa(std::string_view lowerCaseWord) {
    for (const auto& [contraction, ipa] : kContractions) {
        if (contraction == lowerCaseWord) {
            return ipa;
        }
    }
    return std::nullopt;
}

bool ReadAsWord(std::string_view lowerCaseWord) {
    return std::find(kReadAsWords.begin(), kReadAsWords.end(), lowerCaseWord) != kReadAsWords.end();
}

// Anything outside a to z, capitals included, gives an empty view instead of an index outside the
// table.
std::string_view LetterNamePhones(char letter) {
    return letter >= 'a' && letter <= 'z' ? kLetterNames[static_cast<std::size_t>(letter - 'a')]
                                          : std::string_view();
}

std::vector<std::string> NumberWords(std::string_view digits, std::string_view ordinalEnding) {
    std::vector<std::string> words;
    // The check for digits comes first because everything below relies on it: the table indexes
    // and the conversion to a number.
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(),
                                       [](char c) { return c >= '0' && c <= '9'; })) {
        return words;
    }
    // Takes 0 to 999. Zero gives "zero", so callers leave out a remainder of zero; likewise 300
    // stops after "three hundred". No "and" is put in: 123 is "one hundred twenty three".
    const auto below1000 = [&words](unsigned n) {
        if (n >= 100) {
            words.emplace_back(kOnes[n / 100]);
            words.emplace_back("hundred");
            n %= 100;
            if (n == 0) {
                return;
            }
        }
        if (n >= 20) {
            words.emplace_back(kTens[n / 10]);
            if (n % 10 != 0) {
                words.emplace_back(kOnes[n % 10]);
            }
        } else {
            words.emplace_back(kOnes[n]);
        }
    };
    // Leading zeros are dropped, but one digit always stays: for "000" the search finds nothing,
    // the minimum picks the last position, and "0" is left to be read as "zero".
    const std::string_view significant = digits.substr(std::min(
        digits.find_first_not_of('0'), digits.size() - 1));
    // The length is judged without leading zeros, so "0000012" is "twelve". Once a number is too
    // long, all its digits are read, leading zeros included.
    if (significant.size() > 6) {
        for (char digit : digits) {
            words.emplace_back(kOnes[static_cast<std::size_t>(digit - '0')]);
        }
    } else {
        // Six digits at most, so the conversion cannot overflow, and n / 1000 is at most 999, as
        // below1000 needs. 21000 gives "twenty one thousand".
        const unsigned n = static_cast<unsigned>(std::stoul(std::string(significant)));
        if (n >= 1000) {
            below1000(n / 1000);
            words.emplace_back("thousand");
            if (n % 1000 != 0) {
                below1000(n % 1000);
            }
        } else {
            below1000(n);
        }
    }
    // Only whether an ending is given matters; its letters are not compared with the number. The
    // last word alone changes: "21" becomes "twenty first", "100" becomes "one hundredth".
    if (!ordinalEnding.empty() && !words.empty()) {
        std::string& last = words.back();
        const auto irregular = std::find_if(kOrdinals.begin(), kOrdinals.end(),
                                            [&](const Pair& p) { return p.first == last; });
        if (irregular != kOrdinals.end()) {
            last = irregular->second;
        } else if (last.ends_with('y')) {
            // "twenty" loses its y and becomes "twentieth".
            last = last.substr(0, last.size() - 1) + "ieth";
        } else if (last == "twelve") {
            last = "twelfth";
        } else {
            last += "th";
        }
    }
    return words;
}

bool IsWeakWord(std::string_view lowerCaseWord) {
    return std::find(kWeakWords.begin(), kWeakWords.end(), lowerCaseWord) != kWeakWords.end();
}

// "sb's" and "sth's" are in the weak words too, so both tests are true of them and the order in
// which a caller asks decides.
bool IsPlaceholder(std::string_view lowerCaseWord) {
    return std::find(kPlaceholders.begin(), kPlaceholders.end(), lowerCaseWord) !=
           kPlaceholders.end();
}

// Each rule works on the word as given, not on another rule's result, so a word that meets two
// rules gets two separate candidates. An empty list means that nothing applied.
std::vector<std::string> AmericanSpellings(std::string_view word) {
    std::vector<std::string> out;
    // The table goes first so that its answer outranks the rules': "practise" gives "practice"
    // before the -ise rule adds "practize".
    for (const auto& [british, american] : kBritish) {
        if (british == word) {
            out.emplace_back(american);
        }
    }
    // Stops before the rules, which would make "timber" of "timbre" and "expertize" of
    // "expertise".
    if (std::find(kNotBritish.begin(), kNotBritish.end(), word) != kNotBritish.end()) {
        return out;
    }
    // colour, honourable, neighbourhood: -our- after a consonant with a syllable before it.
    if (const std::size_t our = word.find("our"); our != std::string_view::npos && our >= 3 &&
                                                  !IsVowel(word[our - 1])) {
        // Only the first "our" is changed and what follows it is kept: "neighbourhood" gives
        // "neighborhood". "odour" has its "our" too early for this rule, which is why the table
        // holds it.
        out.push_back(std::string(word.substr(0, our)) + "or" + std::string(word.substr(our + 3)));
    }
    AddWithEnding(out, word, "tre", "ter", {"", "s", "d"});
    AddWithEnding(out, word, "bre", "ber", {"", "s"});
    // Any stem will do, so "promise" yields "promize" as well; such a candidate falls away when
    // the dictionary does not know it.
    AddWithEnding(out, word, "is", "iz",
                  {"e", "es", "ed", "ing", "er", "ers", "ation", "ations"});
    AddWithEnding(out, word, "ys", "yz", {"e", "es", "ed", "ing"});
    AddWithEnding(out, word, "ence", "ense", {"", "s"});
    for (std::string_view ending : {"lled", "lling", "ller", "llers"}) {
        // Two vowel groups before the ending keep short words whole: "travelled" leaves "trave"
        // and gives "traveled", while "called" leaves "ca" and is not touched.
        if (word.ends_with(ending) && VowelGroups(word.substr(0, word.size() - ending.size())) >= 2) {
            std::string american(word);
            // Removes the first l of the pair, where the ending begins.
            american.erase(word.size() - ending.size(), 1);
            out.push_back(std::move(american));
        }
    }
    // anaemia, foetus: ae and oe before a consonant inside the word.
    for (std::string_view pair : {"ae", "oe"}) {
        const std::size_t at = word.find(pair);
        // At least one letter must follow the consonant, so "toes" and "shoes" stay as they are,
        // while "foetus" gives "fetus". Only the first "ae" and the first "oe" of a word are
        // looked at.
        if (at != std::string_view::npos && at + 3 < word.size() && !IsVowel(word[at + 2])) {
            out.push_back(std::string(word.substr(0, at)) + "e" + std::string(word.substr(at + 2)));
        }
    }
    return out;
}

}  // namespace verbamatic
