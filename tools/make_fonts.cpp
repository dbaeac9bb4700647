// placeholder until the font maker lands
#include <cstdio>
#include <string>
int main(int, char** argv) {
    std::string d = argv[2];
    static unsigned char z[11520] = {};
    FILE* f = std::fopen((d + "/HANGUL.FNT").c_str(), "wb"); std::fwrite(z, 1, 11520, f); std::fclose(f);
    f = std::fopen((d + "/ENGLISH.FNT").c_str(), "wb"); std::fwrite(z, 1, 4096, f); std::fclose(f);
}
