// Forced into every translation unit above the host seam (the games, their
// libraries, the platform stand-ins): the standard library's ways to reach the
// system (clock, random device, files, streams, exit, environment, threads)
// become compile errors there, so time, chance, files and input can only come
// through the host seam and every run stays reproducible from its script.
#pragma once

#ifdef __cplusplus
// Every standard header a module may use is read first, with the names still
// intact; their include guards make later includes of them empty.
#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <bitset>
#include <cassert>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <compare>
#include <concepts>
#include <condition_variable>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <initializer_list>
#include <iomanip>
#include <iostream>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <numeric>
#include <optional>
#include <random>
#include <set>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

// Calls: a function-like name is refused only where it is called, so a field
// or a local called `time` stays free.
#define VOLTRIX_CALL_REFUSED(name) name##_reaches_the_host_system_use_the_platform_instead
#define fopen(...) VOLTRIX_CALL_REFUSED(fopen)
#define freopen(...) VOLTRIX_CALL_REFUSED(freopen)
#define fclose(...) VOLTRIX_CALL_REFUSED(fclose)
#define fread(...) VOLTRIX_CALL_REFUSED(fread)
#define fwrite(...) VOLTRIX_CALL_REFUSED(fwrite)
#define fputs(...) VOLTRIX_CALL_REFUSED(fputs)
#define fgets(...) VOLTRIX_CALL_REFUSED(fgets)
#define fputc(...) VOLTRIX_CALL_REFUSED(fputc)
#define fgetc(...) VOLTRIX_CALL_REFUSED(fgetc)
#define putc(...) VOLTRIX_CALL_REFUSED(putc)
#define getc(...) VOLTRIX_CALL_REFUSED(getc)
#define fflush(...) VOLTRIX_CALL_REFUSED(fflush)
#define fprintf(...) VOLTRIX_CALL_REFUSED(fprintf)
#define vfprintf(...) VOLTRIX_CALL_REFUSED(vfprintf)
#define printf(...) VOLTRIX_CALL_REFUSED(printf)
#define vprintf(...) VOLTRIX_CALL_REFUSED(vprintf)
#define puts(...) VOLTRIX_CALL_REFUSED(puts)
#define putchar(...) VOLTRIX_CALL_REFUSED(putchar)
#define getchar(...) VOLTRIX_CALL_REFUSED(getchar)
#define scanf(...) VOLTRIX_CALL_REFUSED(scanf)
#define fscanf(...) VOLTRIX_CALL_REFUSED(fscanf)
#define perror(...) VOLTRIX_CALL_REFUSED(perror)
#define tmpfile(...) VOLTRIX_CALL_REFUSED(tmpfile)
#define tmpnam(...) VOLTRIX_CALL_REFUSED(tmpnam)
#define remove(...) VOLTRIX_CALL_REFUSED(remove)
#define rename(...) VOLTRIX_CALL_REFUSED(rename)
#define popen(...) VOLTRIX_CALL_REFUSED(popen)
#define exit(...) VOLTRIX_CALL_REFUSED(exit)
#define _Exit(...) VOLTRIX_CALL_REFUSED(_Exit)
#define quick_exit(...) VOLTRIX_CALL_REFUSED(quick_exit)
#define atexit(...) VOLTRIX_CALL_REFUSED(atexit)
#define abort(...) VOLTRIX_CALL_REFUSED(abort)
#define getenv(...) VOLTRIX_CALL_REFUSED(getenv)
#define setenv(...) VOLTRIX_CALL_REFUSED(setenv)
#define putenv(...) VOLTRIX_CALL_REFUSED(putenv)
#define system(...) VOLTRIX_CALL_REFUSED(system)
#define rand(...) VOLTRIX_CALL_REFUSED(rand)
#define srand(...) VOLTRIX_CALL_REFUSED(srand)
#define time(...) VOLTRIX_CALL_REFUSED(time)
#define clock(...) VOLTRIX_CALL_REFUSED(clock)
#define localtime(...) VOLTRIX_CALL_REFUSED(localtime)
#define gmtime(...) VOLTRIX_CALL_REFUSED(gmtime)
#define mktime(...) VOLTRIX_CALL_REFUSED(mktime)
#define timespec_get(...) VOLTRIX_CALL_REFUSED(timespec_get)
#define signal(...) VOLTRIX_CALL_REFUSED(signal)
#define raise(...) VOLTRIX_CALL_REFUSED(raise)
#define sleep(...) VOLTRIX_CALL_REFUSED(sleep)
#define usleep(...) VOLTRIX_CALL_REFUSED(usleep)

// Names: objects, types and namespaces that reach the system wherever they
// are named.
#define VOLTRIX_NAME_REFUSED(name) name##_reaches_the_host_system_use_the_platform_instead
#undef stdin
#undef stdout
#undef stderr
#define stdin VOLTRIX_NAME_REFUSED(stdin)
#define stdout VOLTRIX_NAME_REFUSED(stdout)
#define stderr VOLTRIX_NAME_REFUSED(stderr)
#define cin VOLTRIX_NAME_REFUSED(cin)
#define cout VOLTRIX_NAME_REFUSED(cout)
#define cerr VOLTRIX_NAME_REFUSED(cerr)
#define clog VOLTRIX_NAME_REFUSED(clog)
#define wcout VOLTRIX_NAME_REFUSED(wcout)
#define wcerr VOLTRIX_NAME_REFUSED(wcerr)
#define ifstream VOLTRIX_NAME_REFUSED(ifstream)
#define ofstream VOLTRIX_NAME_REFUSED(ofstream)
#define fstream VOLTRIX_NAME_REFUSED(fstream)
#define filebuf VOLTRIX_NAME_REFUSED(filebuf)
#define filesystem VOLTRIX_NAME_REFUSED(filesystem)
#define random_device VOLTRIX_NAME_REFUSED(random_device)
#define system_clock VOLTRIX_NAME_REFUSED(system_clock)
#define steady_clock VOLTRIX_NAME_REFUSED(steady_clock)
#define high_resolution_clock VOLTRIX_NAME_REFUSED(high_resolution_clock)
#define file_clock VOLTRIX_NAME_REFUSED(file_clock)
#define utc_clock VOLTRIX_NAME_REFUSED(utc_clock)
#define thread VOLTRIX_NAME_REFUSED(thread)
#define jthread VOLTRIX_NAME_REFUSED(jthread)
#define this_thread VOLTRIX_NAME_REFUSED(this_thread)
#define async VOLTRIX_NAME_REFUSED(async)
#endif
