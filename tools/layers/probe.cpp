// Ways a game or library could reach the host system behind the platform's
// back; tools/layers/probe.sh builds each case with and without the guard.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <random>
#include <thread>

int Probe() {
#if PROBE == 1
  std::random_device device;
  return static_cast<int>(device());
#elif PROBE == 2
  return std::rand();
#elif PROBE == 3
  return std::fputs("x", nullptr);
#elif PROBE == 4
  return static_cast<int>(std::chrono::system_clock::now().time_since_epoch().count());
#elif PROBE == 5
  return static_cast<int>(std::chrono::steady_clock::now().time_since_epoch().count());
#elif PROBE == 6
  return static_cast<int>(std::time(nullptr));
#elif PROBE == 7
  return std::getenv("HOME") != nullptr;
#elif PROBE == 8
  std::exit(3);
#elif PROBE == 9
  std::ifstream in("VOLTRIX.CFG");
  return in.good();
#elif PROBE == 10
  std::cout << "x";
  return 0;
#elif PROBE == 11
  std::thread t([] {});
  t.join();
  return 0;
#elif PROBE == 12
  return std::fopen("x", "r") != nullptr;
#elif PROBE == 13
  return std::printf("x");
#elif PROBE == 14
  return static_cast<int>(std::clock());
#else
  return 0;
#endif
}
