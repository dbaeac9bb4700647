#include "text/file_failure.h"

#include <cerrno>

#include "platform/read_file.h"
#include "text/message_history.h"

namespace {

struct Cause {
    int error;
    const char* korean;
};

// The causes a library, export, sequence or picture meets; the English is
// file_error_text's, so the tools and the editor say the same.
// clang-format off
constexpr Cause CAUSES[] = {
    {EACCES,       "권한이 없습니다"},
    {EPERM,        "허용되지 않는 작업입니다"},
    {EROFS,        "읽기 전용 파일 시스템입니다"},
    {ENOSPC,       "장치에 남은 공간이 없습니다"},
    {EDQUOT,       "디스크 할당량을 넘었습니다"},
    {EFBIG,        "파일이 너무 큽니다"},
    {EWOULDBLOCK,  "다른 프로그램이 쓰고 있습니다"},
    {ENOENT,       "파일이나 폴더가 없습니다"},
    {ENOTDIR,      "경로의 중간이 폴더가 아닙니다"},
    {EISDIR,       "폴더입니다"},
    {ENXIO,        "일반 파일이 아닙니다 (FIFO, 소켓 또는 장치)"},
    {EIO,          "입출력 오류입니다"},
    {ENAMETOOLONG, "파일 이름이 너무 깁니다"},
    {ELOOP,        "링크가 너무 많이 이어집니다"},
    {EMFILE,       "열린 파일이 너무 많습니다"},
    {ENFILE,       "열린 파일이 너무 많습니다"},
    {ENOMEM,       "메모리가 모자랍니다"},
    {EEXIST,       "같은 이름의 파일이 이미 있습니다"},
};
// clang-format on

// strerror's texts start with a capital; behind a file name they read as one line.
std::string lower_first(std::string text) {
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = static_cast<char>(text[0] - 'A' + 'a');
    return text;
}

// The cause in Korean: the table's words, else the system's English.
std::string korean_cause(int error, const std::string& english) {
    for (const Cause& c : CAUSES)
        if (c.error == error) return c.korean;
    return "알 수 없는 오류 (" + english + ")";
}

}  // namespace

FileFailureWords file_failure_words(const std::string& file, int error) {
    const std::string english = lower_first(file_error_text(error));
    return {file + ": " + korean_cause(error, english), file + ": " + english};
}

FileFailureWords save_failure_words(const std::string& file, SaveResult result, int error) {
    // save_failure_text knows the refusals and who holds a lock.
    const std::string english = lower_first(save_failure_text(result, error));
    if (result != SaveResult::refused) return {file + ": " + korean_cause(error, english), file + ": " + english};
    const char* korean = error == EOVERFLOW ? "번호를 붙일 수 있는 만큼 기록이 이미 있습니다"
                                            : "편집기의 데이터 파일이라 덮어쓰지 않습니다";
    return {file + ": " + korean, file + ": " + english};
}

void show_file_failure(const FileFailureWords& words) {
    status_add_message({words.korean, words.english, MessageTone::failed, ""});
}
