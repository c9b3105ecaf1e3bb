// The program that the test programs' precompiled header is made for (cmake/Corvane.cmake).
int main() {
  return 0;
}
