#include "tool_tips.h"

#include <QStringList>

namespace albryn::shell {
namespace {

struct Row {
  QStringList controls;
  QString text;
};

QList<Row> TableWhenOn(const ToolTipExamples& examples) {
  return {
      {{"cmdColors"},
       "Select the Title of your web page, Set background colors or images and select font sizes and colors."},
      {{"cmdSelectImages"}, "Select the Images to be used when generating the Albryn Web Pages."},
      {{"cmdGenerateHtml"}, "Create the .HTML web page files used to display the images on a web site."},
      {{"cmdPreview"},
       "Preview Albryn Web Page. Note: If the web page was not saved in the same location as the images then the "
       "links in preview WILL WORK on the Internet but NOT in Preview. "},
      {{"cmdFtpUpload"},
       "Upload the Albryn web page and image files to your web site on the internet. The Required FTP information "
       "can be obtained from your Internet Service Provider."},
      // The preview picture and the drive-browser button have no tip in either state.
      {{"ImagePreview"}, ""},
      {{"lstImageListPath"}, "The list of images that will be used when generating the Albryn web page files."},
      {{"lstImageListName"},
       "The list of images names that will be used when generating web page files. Double Click to Edit!"},
      {{"cmdDeleteA"}, "Removes the selected images from the Image List."},
      {{"cmdUpA"}, "Move selected file UP one position in the Image List."},
      {{"cmdDownA"}, "Move selected file DOWN one position in the Image List."},
      {{"lblInfoA"}, "Total Count of Images in Image List."},
      {{"cmdDriveList"}, ""},
      {{"File1"}, "Right Click for File Options. Double Click to add to Image List."},
      {{"Label13", "txtFtpUrlPath"},
       "URL File Directory Path (Example: Incoming). This is where your Albryn HTML and Image files will be stored "
       "on your web site. If the directory does not exist it will be created."},
      {{"Label6", "txtFilePath"},
       "Path showing location of the Albryn Generated HTML Files to be upload to your web site."},
      {{"Label17", "txtFtpPassword"}, examples.passwordTip},
      {{"Label18"}, "FTP URL (Example: ftp://" + examples.host + ")."},
      {{"txtFtpUrl"}, "FTP URL (Example: " + examples.host + ")."},
      {{"Label19", "txtFtpUserName"}, "FTP Site User Name for Login (Example: anonymous)."},
      {{"cmdBeginFtpUpload"},
       "Begin Uploading the HTML and Image files to the Web site and Folder Path specified above."},
      {{"cmdCancelFtpUpload"},
       "Cancel an FTP Upload in progress. This function does not always work since the FTP server maynot check for "
       "new messages until it has completed the upload."},
      {{"cmdFtpSessionView"},
       "View FTP Session Log. The log contains FTP Command Sent and the Responce from the FTP Server. Usefull for "
       "seeing the cause of problems when trying to upload."},
      {{"lblFtpStatus"}, "FTP Operation Status: Scroll to view entire session log."},
      {{"cmdFontBack"}, "Select a Title Font. If no font is selected the Default Browser font will be used."},
      {{"cmdFontLink"}, "Select an Image Link Font. If no font is selected the Default Browser font will be used."},
      {{"cmdLinkBackground"},
       "Select Background Color or Image for Image Links Frame. (This is the left side frame where the Image File "
       "Links will be displayed.)"},
      {{"cmdPageBackground"},
       "Select Background Color or Image for Image Display Frame. (This is the larger right side frame that "
       "displays the Web Page Title and Images.)"},
      {{"txtBackFontBold"}, "Display Background Font Bold."},
      {{"txtBackFontColorDisplay"}, "Background Font Color."},
      {{"txtBackFontItalic"}, "Display Background Font Italic."},
      {{"txtBackFontName", "Label16"}, "Selected Background Font."},
      {{"txtBackFontSize"}, "Selected Background Font Size."},
      {{"txtBackFontUnderline"}, "Display Background Font Underlined."},
      {{"txtLinkBackground", "Label3"}, "Selected Background Color or Image for Image Links Frame."},
      {{"txtLinkFontBold"}, "Display Image Link Font Bold."},
      {{"txtLinkFontColorDisplay"}, "Image Link Font Color."},
      {{"txtLinkFontItalic"}, "Display Image Link Font Italic."},
      {{"txtLinkFontName", "Label4"}, "Selected Image Link Font."},
      {{"txtLinkFontSize"}, "Selected Image Link Font Size."},
      {{"txtLinkFontUnderline"}, "Display Image Link Font Underlined."},
      {{"txtMainBackground"}, "Background Color or Image for Image Display Frame."},
      {{"Label2"}, "Selected Background Color or Image for Image Display Frame."},
      {{"txtTitle", "Label1"}, "Title Displayed on Browser Window Title Bar and Display Frame Page."},
  };
}

// Controls that lose their tip when tool tips are off but keep the window's own when on.
const QStringList kClearedWhenOff{"txtBackColor", "txtLinkColor", "txtBackFontColor", "txtLinkFontColor"};

}  // namespace

QList<ControlToolTip> ToolTipsFor(bool on, const ToolTipExamples& examples) {
  QList<ControlToolTip> tips;
  for (const Row& row : TableWhenOn(examples))
    for (const QString& control : row.controls) tips.append({control, on ? row.text : QString()});
  if (!on)
    for (const QString& control : kClearedWhenOff) tips.append({control, {}});
  return tips;
}

}  // namespace albryn::shell
