import QtQuick
import Velto.SignIn

// The sign-in view in a file of its own, so a window that opens signed in never compiles it.
SignInView {
}
