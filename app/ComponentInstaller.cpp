/*
 * Builds the command lines that install or remove the speech components, and runs a command line
 * as a child process. The builders only return text, each command paired with the directory it is
 * to run in. The launcher splits such a line into words, spawns the first with the rest as
 * arguments, and blocks until the child ends.
 */
#include "ComponentInstaller.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

extern char** environ;

namespace verbamatic {

// Splits at spaces and tabs; a run of them counts as one break, so "a  b " gives "a" and "b", and
// a blank line gives no words.
std::vector<std::string> CPosixProcessLauncher::SplitCommandLine(const std::string& commandLine) {
    std::vector<std::string> words;
    std::string word;
    for (char c : commandLine) {
        if (c == ' ' || c == '\t') {
            if (!word.empty()) {
                words.push_back(std::move(word));
                // A moved-from string has an unspecified value, so it is emptied before the next
                // word is gathered.
                word.clear();
            }
        } else {
            word += c;
        }
    }
    if (!word.empty()) {
        words.push_back(std::move(word));
    }
    return words;
}

bool CPosixProcessLauncher::RunAndWait(const std::string& commandLine,
                                       const std::string& workingDirectory) {
    std::vector<std::string> words = SplitCommandLine(commandLine);
    if (words.empty()) {
        return false;
    }
    // These pointers lead into the strings of `words`, which must stay unchanged until the spawn
    // is done.
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    // The spawn call finds the end of the arguments by this null.
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Changes directory in the child only; this process keeps its own.
    posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());
    pid_t child = 0;
    const int error = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns its error number rather than setting errno; it is copied there for the
    // caller to read.
    if (error != 0) {
        errno = error;
        return false;
    }
    int status = 0;
    // A signal can interrupt the wait before the child has ended, so only that error repeats it.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return true;  // the exit code is not examined
}

std::string WindowsDirectory() {
    const char* windir = std::getenv("WINDIR");
    return windir != nullptr && *windir != '\0' ? windir : "C:\\Windows";
}

std::vector<ComponentCommand> InstallCommands(const std::string& windowsDirectory) {
    const std::string folder = windowsDirectory + "\\VerbamaticCom\\";
    const std::string installer = "RunDll32.exe " + windowsDirectory +
                                  "\\VerbamaticCom\\advpack.dll,LaunchINFSection " +
                                  windowsDirectory + "\\VerbamaticCom\\";
    // With C:\Windows the first line reads RunDll32.exe
    // C:\Windows\VerbamaticCom\advpack.dll,LaunchINFSection
    // C:\Windows\VerbamaticCom\msTTSs22.inf,DefaultInstall.
    return {{installer + "msTTSs22.inf,DefaultInstall", folder},
            {installer + "spchapi.inf,DefaultInstall", folder}};
}

std::vector<ComponentCommand> UninstallCommands(const std::string& windowsDirectory,
                                                const std::string& currentDirectory) {
    // Unlike installing, this names advpack.dll without a folder and takes the .inf files from the
    // INF folder.
    const std::string remover =
        "RunDll32.exe advpack.dll,LaunchINFSection " + windowsDirectory + "\\INF\\";
    return {{remover + "msTTSs22.inf,Uninstall", currentDirectory},
            {remover + "SPCHAPI.INF,Uninstall", currentDirectory}};
}

}  // namespace verbamatic
