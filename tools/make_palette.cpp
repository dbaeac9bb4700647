// placeholder until the palette maker lands
#include <cstdio>
int main(int, char** argv) { FILE* f = std::fopen(argv[1], "wb"); unsigned char p[768] = {}; std::fwrite(p, 1, 768, f); std::fclose(f); }
