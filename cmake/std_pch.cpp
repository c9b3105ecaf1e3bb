// The source of the library that carries the precompiled standard headers (cv_std_pch).
namespace cv_std_pch {
int anchor() { return 0; }
}  // namespace cv_std_pch
