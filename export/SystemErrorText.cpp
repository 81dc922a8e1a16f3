#include "SystemErrorText.h"

#include <cerrno>
#include <cstring>

namespace verbamatic {

std::string SystemErrorText(int error) {
    switch (error) {
        case ENOSPC:
            return "磁盘已满";
        case EDQUOT:
            return "超出磁盘配额";
        case EFBIG:
            return "文件超出大小限制";
        case EACCES:
        case EPERM:
            return "没有写入权限";
        case ENOENT:
            return "文件夹不存在";
        case ENOTDIR:
            return "路径中有一段不是文件夹";
        case EISDIR:
            return "这是一个文件夹";
        case EROFS:
            return "磁盘只读";
        default:
            return std::strerror(error);
    }
}

}  // namespace verbamatic
