// The source of a library that carries precompiled headers of the libraries and programs
// (cv_std_pch, cv_code_com_pch, cv_code_suite_pch).
namespace cv_std_pch {
int anchor() { return 0; }
}  // namespace cv_std_pch
