// Runs a headless host (kv_headless_host) beside an X server of its own on display :0, as a
// machine where someone else's desktop runs, and reports what the server saw of the host. Meant
// for a private network and mount namespace whose /tmp/.X11-unix is empty, where that server is
// the only one to be found.
//   kv_headless_rig [--display] [--stop-mid-render] -- <host command...>
// --display gives the host DISPLAY=:0 (else it runs with DISPLAY unset); --stop-mid-render stops
// the server when the host reports "probe mid-render". For each of the host's probes it prints
// "clients <step> <n>": the server's clients that belong to the host's process (after
// "view-created" once the count settles at one, or the time allowed runs out), or
// "clients <step> none" once the server is stopped. The host's other lines follow "host: ",
// and its end "host status <code>" (or "host signal <number>").
#include <X11/Xlib.h>
#include <X11/extensions/XRes.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
constexpr const char* kDisplay = ":0";
constexpr auto kServerStartGuard = std::chrono::seconds(60);
constexpr auto kSettleGuard = std::chrono::seconds(60);

pid_t Spawn(const std::vector<std::string>& inArgs, const std::vector<std::string>& inEnv,
            posix_spawn_file_actions_t* inActions)
{
    std::vector<char*> argv;
    for (const std::string& arg : inArgs)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& entry : inEnv)
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], inActions, nullptr, argv.data(), envp.data()) != 0)
        return 0;
    return pid;
}

// The environment without DISPLAY, and with inDisplay when it is not empty.
std::vector<std::string> Environment(const std::string& inDisplay)
{
    std::vector<std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry)
        if (std::strncmp(*entry, "DISPLAY=", 8) != 0)
            env.emplace_back(*entry);
    if (!inDisplay.empty())
        env.push_back("DISPLAY=" + inDisplay);
    return env;
}

struct Server
{
    pid_t mPid = 0;

    bool Start()
    {
        int ready[2];
        if (pipe(ready) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ready[1], 3);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        // No lock file: the namespace shares /tmp, where a server of the machine may hold :0's.
        mPid = Spawn({"Xvfb", kDisplay, "-nolock", "-nolisten", "tcp", "-noreset", "-screen", "0",
                      "1280x1024x24", "-displayfd", "3"},
                     Environment(""), &actions);
        posix_spawn_file_actions_destroy(&actions);
        close(ready[1]);
        std::string number;
        const auto deadline = std::chrono::steady_clock::now() + kServerStartGuard;
        while (mPid != 0 && std::chrono::steady_clock::now() < deadline &&
               number.find('\n') == std::string::npos)
        {
            pollfd entry{ready[0], POLLIN, 0};
            if (poll(&entry, 1, 100) > 0)
            {
                char chunk[16];
                const ssize_t got = read(ready[0], chunk, sizeof(chunk));
                if (got <= 0)
                    break;
                number.append(chunk, static_cast<size_t>(got));
            }
        }
        close(ready[0]);
        return number == "0\n";
    }

    void Stop()
    {
        if (mPid == 0)
            return;
        kill(mPid, SIGTERM);
        waitpid(mPid, nullptr, 0);
        mPid = 0;
    }
};

// The server's clients whose process is inPid, on a connection of the rig's own that is closed
// again at once (its own clients never count).
int ClientsOf(pid_t inPid)
{
    Display* display = XOpenDisplay(kDisplay);
    if (display == nullptr)
        return -1;
    XResClientIdSpec all{0, XRES_CLIENT_ID_PID_MASK};
    long count = 0;
    XResClientIdValue* ids = nullptr;
    int clients = 0;
    if (XResQueryClientIds(display, 1, &all, &count, &ids) == Success)
    {
        for (long i = 0; i < count; ++i)
            if (XResGetClientIdType(&ids[i]) == XRES_CLIENT_ID_PID &&
                XResGetClientPid(&ids[i]) == inPid)
                ++clients;
        XResClientIdsDestroy(count, ids);
    }
    else
        clients = -1;
    XCloseDisplay(display);
    return clients;
}
} // namespace

int main(int argc, char** argv)
{
    bool giveDisplay = false;
    bool stopMidRender = false;
    std::vector<std::string> host;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--display") == 0)
            giveDisplay = true;
        else if (std::strcmp(argv[i], "--stop-mid-render") == 0)
            stopMidRender = true;
        else if (std::strcmp(argv[i], "--") == 0)
        {
            host.assign(argv + i + 1, argv + argc);
            break;
        }
    }
    if (host.empty())
    {
        std::fprintf(stderr,
                     "usage: kv_headless_rig [--display] [--stop-mid-render] -- <host...>\n");
        return 2;
    }
    std::signal(SIGPIPE, SIG_IGN);

    Server server;
    if (!server.Start())
    {
        std::printf("error the X server on %s did not start\n", kDisplay);
        server.Stop();
        return 2;
    }
    std::printf("server on %s\n", kDisplay);

    int toHost[2];
    int fromHost[2];
    if (pipe(toHost) != 0 || pipe(fromHost) != 0)
        return 2;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toHost[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromHost[1], 1);
    posix_spawn_file_actions_addclose(&actions, toHost[1]);
    posix_spawn_file_actions_addclose(&actions, fromHost[0]);
    const pid_t hostPid = Spawn(host, Environment(giveDisplay ? kDisplay : ""), &actions);
    posix_spawn_file_actions_destroy(&actions);
    close(toHost[0]);
    close(fromHost[1]);
    if (hostPid == 0)
    {
        std::printf("error the host did not start\n");
        server.Stop();
        return 2;
    }

    FILE* lines = fdopen(fromHost[0], "r");
    char buffer[4096];
    while (std::fgets(buffer, sizeof(buffer), lines) != nullptr)
    {
        std::string line(buffer);
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        if (line.rfind("probe ", 0) != 0)
        {
            std::printf("host: %s\n", line.c_str());
            std::fflush(stdout);
            continue;
        }
        const std::string step = line.substr(6);
        if (server.mPid == 0)
            std::printf("clients %s none\n", step.c_str());
        else
        {
            int clients = ClientsOf(hostPid);
            // A connection the editor opens for a moment of its own may still be open.
            const auto deadline = std::chrono::steady_clock::now() + kSettleGuard;
            while (step == "view-created" && clients != 1 &&
                   std::chrono::steady_clock::now() < deadline)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                clients = ClientsOf(hostPid);
            }
            std::printf("clients %s %d\n", step.c_str(), clients);
        }
        std::fflush(stdout);
        if (step == "mid-render" && stopMidRender)
        {
            server.Stop();
            std::printf("server stopped\n");
            std::fflush(stdout);
        }
        if (write(toHost[1], "go\n", 3) != 3)
            break;
    }
    std::fclose(lines);
    close(toHost[1]);
    int status = 0;
    waitpid(hostPid, &status, 0);
    if (WIFEXITED(status))
        std::printf("host status %d\n", WEXITSTATUS(status));
    else
        std::printf("host signal %d\n", WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    server.Stop();
    return 0;
}
