/*
 * Maps errno values to Chinese messages for the user, with the C library's own text for the rest.
 * The general table words its messages for writing; the read variant overrides the few codes that
 * mean something else when a file is opened for reading, then falls back to the general table.
 */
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
        case ENAMETOOLONG:
            return "名称太长";
        case EIO:
            return "读写磁盘时出错";
        case EMFILE:
        case ENFILE:
            return "同时打开的文件太多";
        case ENOMEM:
            return "内存不足";
        case ELOOP:
            return "符号链接太多层";
        case EBUSY:
        case ETXTBSY:
            return "文件正被使用";
        case EEXIST:
            return "文件已经存在";
        case EXDEV:
            return "不能跨磁盘移动文件";
        case EMLINK:
            return "文件夹中的项目太多";
        case EINTR:
            return "操作被中断";
        // EWOULDBLOCK has this same value on Linux, so a separate case for it would not compile.
        case EAGAIN:
            return "资源暂时不可用, 请稍后再试";
        case ESTALE:
        case ENOTCONN:
        case ETIMEDOUT:
        case EHOSTDOWN:
            return "网络文件系统不可用";
        default:
            // The returned std::string copies the message, since a later strerror call may
            // overwrite its buffer.
            return std::strerror(error);
    }
}

std::string ReadErrorText(int error) {
    switch (error) {
        // These cases must come before the fallback, which would report a missing folder or a lack
        // of write permission.
        case ENOENT:
            return "文件不存在";
        case EACCES:
        case EPERM:
            return "没有读取权限";
        case EINVAL:
            return "这不是一个普通文件";
        default:
            return SystemErrorText(error);
    }
}

}  // namespace verbamatic
