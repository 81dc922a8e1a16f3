#pragma once

#include <string>
#include <vector>

namespace verbamatic {

// Starts a command line in a working directory and waits for it to end. False when the process
// could not be started; its exit code does not matter.
class IProcessLauncher {
public:
    virtual ~IProcessLauncher() = default;
    virtual bool RunAndWait(const std::string& commandLine,
                            const std::string& workingDirectory) = 0;
};

// Runs the program named by the command line's first word with the other words as its
// arguments, straight, with no shell in between: nothing in the line can become a command.
class CPosixProcessLauncher : public IProcessLauncher {
public:
    bool RunAndWait(const std::string& commandLine, const std::string& workingDirectory) override;
    static std::vector<std::string> SplitCommandLine(const std::string& commandLine);
};

struct ComponentCommand {
    std::string commandLine;
    std::string workingDirectory;
    friend bool operator==(const ComponentCommand&, const ComponentCommand&) = default;
};

// The folder that the speech components' installer files live under: $WINDIR when set,
// otherwise C:\Windows, as the installer expects.
std::string WindowsDirectory();

// The installer's commands, in the order they run.
std::vector<ComponentCommand> InstallCommands(const std::string& windowsDirectory);
std::vector<ComponentCommand> UninstallCommands(const std::string& windowsDirectory,
                                                const std::string& currentDirectory);

}  // namespace verbamatic
