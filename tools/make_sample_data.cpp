// placeholder until the sample-data maker lands
#include <cstdio>
#include <string>
int main(int, char** argv) {
    std::string d = argv[1];
    static unsigned char z[3970] = {};
    FILE* f = std::fopen((d + "/POSE_NEW.DAT").c_str(), "wb"); std::fwrite(z, 1, 3970, f); std::fclose(f);
    for (const char* n : {"/WALK.SEQ", "/FIGHT.SEQ"}) { f = std::fopen((d + n).c_str(), "wb"); std::fwrite(z, 1, 40, f); std::fclose(f); }
}
