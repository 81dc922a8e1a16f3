// Times the dictionary card: reading every library of a Lib folder for one word (on the card's
// pool thread), and opening the card, from its construction to the window on screen, to the
// meanings on it and to its examples on it (the first time with the sentences still to be read
// and indexed, as at the first card the learner opens).
//
//   card_bench [LIB_FOLDER] [WORD]   (default: the seven graded lists in res/Lib, "abandon")

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "CmuTranscriber.h"
#include "WordCard.h"
#include "WordCardDialog.h"

namespace {

using Clock = std::chrono::steady_clock;

// Does nothing and reports success, so that no speech engine's time enters the measured times.
class SilentSpeaker : public verbamatic::IPlaybackSpeaker {
public:
    bool SelectEnglishVoice(std::int32_t) override { return true; }
    bool SpellWord(std::string_view) override { return true; }
    void SpeakEnglish(std::string_view) override {}
    void ReadMeaning(std::string_view, bool) override {}
};

// Answers for a learner without a record: a default state for each word, and marks refused, so the
// card opens without a database.
class NoRecordHost : public verbamatic::IWordCardHost {
public:
    bool MarkWord(const verbamatic::MarkedWord&) override { return false; }
    verbamatic::WordState StateOf(std::string_view) const override { return {}; }
};

double Milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

}  // namespace

int main(int argc, char** argv) {
    // Must come before QApplication is constructed, for Qt chooses its platform plugin there. It
    // replaces a value set in the environment, so the bench runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const std::filesystem::path folder = argc > 1 ? argv[1] : VERBAMATIC_SAMPLE_LIBRARIES;
    const std::string word = argc > 2 ? argv[2] : "abandon";

    std::vector<double> scans;
    std::size_t found = 0;
    for (int i = 0; i < 5; ++i) {
        const auto start = Clock::now();
        found = verbamatic::FindInLibraries(folder, word).size();
        scans.push_back(Milliseconds(Clock::now() - start));
    }
    // Sorted, the front is the best run and index 2 the median; that index fits only the five runs
    // of the loop.
    std::sort(scans.begin(), scans.end());
    std::printf("reading every library for \"%s\": best %.1f ms, median %.1f ms (%zu meanings)\n",
                word.c_str(), scans.front(), scans[2], found);

    SilentSpeaker speaker;
    NoRecordHost host;
    const verbamatic::CCmuTranscriber transcriber;
    // One book serves all five dialogs, so the first card bears the reading of the sentences and
    // the later ones find it done.
    verbamatic::CExampleBook book(verbamatic::CExampleBook::InstalledFile(),
                                  verbamatic::CWordNet::SystemFolder());
    std::vector<double> shown;
    std::vector<double> complete;
    std::vector<double> withExamples;
    std::size_t examples = 0;
    for (int i = 0; i < 5; ++i) {
        // The three times of a card all run from this start, so each includes the one before it,
        // and the transcription counts too.
        const auto start = Clock::now();
        verbamatic::WordCard card;
        card.word = word;
        card.transcription = transcriber.Transcribe(word);
        verbamatic::CWordCardDialog dialog(card, folder, &book, host, speaker);
        dialog.show();
        // Handles the events that show the window; the meanings may already arrive here.
        application.processEvents();
        shown.push_back(Milliseconds(Clock::now() - start));
        QEventLoop loop;
        QObject::connect(&dialog, &verbamatic::CWordCardDialog::MeaningsArrived, &loop,
                         &QEventLoop::quit);
        // A signal sent before the connection is lost, and waiting for it would never end, so the
        // loop runs only while the meanings are still to come.
        if (!dialog.MeaningsShown()) {
            loop.exec();
        }
        complete.push_back(Milliseconds(Clock::now() - start));
        QEventLoop examplesLoop;
        QObject::connect(&dialog, &verbamatic::CWordCardDialog::ExamplesArrived, &examplesLoop,
                         &QEventLoop::quit);
        // The examples may have come while the loop above waited for the meanings, hence the same
        // check.
        if (!dialog.ExamplesShown()) {
            examplesLoop.exec();
        }
        withExamples.push_back(Milliseconds(Clock::now() - start));
        examples = dialog.Card().examples.size();
    }
    // Leaves the first card's time at the front and sorts the four later ones, of which index 2 is
    // the second smallest.
    std::sort(withExamples.begin() + 1, withExamples.end());
    std::printf("examples on the card: first card (sentences read and indexed) after %.1f ms "
                "(the window itself on screen after %.1f ms), later cards after %.1f ms (median; "
                "%zu examples)\n",
                withExamples.front(), shown.front(), withExamples[2], examples);
    // Sorted only after the line above is printed, which needs the first card's time in
    // shown.front(), not the smallest.
    std::sort(shown.begin(), shown.end());
    std::sort(complete.begin(), complete.end());
    std::printf("opening the card: on screen after %.1f ms (median), meanings on it after %.1f ms "
                "(median)\n",
                shown[2], complete[2]);
    return 0;
}
