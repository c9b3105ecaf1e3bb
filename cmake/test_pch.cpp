// The program that a precompiled header of the test programs or of the corpus replays is made
// for (cmake/Corvane.cmake).
int main() {
  return 0;
}
