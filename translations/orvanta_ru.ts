<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU" sourcelanguage="en">
<context>
    <name>AboutDialog</name>
    <message>
        <source>Version %1 Build %2 DB Version %3</source>
        <translation>Версия %1 Сборка %2 Версия БД %3</translation>
    </message>
    <message>
        <source>About ZMR-LA Tool</source>
        <translation>О программе ZMR-LA</translation>
    </message>
    <message>
        <source>Built %1</source>
        <translation>Собрано %1</translation>
    </message>
    <message>
        <source>Copyright (c) %1 Talvir. All rights reserved.</source>
        <translation>Copyright (c) %1 Talvir. Все права защищены.</translation>
    </message>
    <message>
        <source>Talvir, Industrial Diagnostics</source>
        <translation>Talvir, промышленная диагностика</translation>
    </message>
    <message>
        <source>Support: %1</source>
        <translation>Поддержка: %1</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>ActiveLinesEditor</name>
    <message>
        <source>Active lines</source>
        <translation>Активные линии</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>AlarmStates</name>
    <message>
        <source>Alarm states</source>
        <translation>Состояния тревоги</translation>
    </message>
    <message>
        <source>alarm states</source>
        <translation>состояния тревоги</translation>
    </message>
</context>
<context>
    <name>AlarmsWindow</name>
    <message>
        <source>Alarms</source>
        <translation>Тревоги</translation>
    </message>
    <message>
        <source>&amp;All measurements</source>
        <translation>&amp;Все измерения</translation>
    </message>
    <message>
        <source>Every spectrum in alarm, not only the latest of each kind at its point</source>
        <translation>Все спектры в тревоге, а не только последний каждого вида в точке</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>Путь</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Дата</translation>
    </message>
    <message>
        <source>Parameter</source>
        <translation>Параметр</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Состояние</translation>
    </message>
    <message>
        <source>Excess, %</source>
        <translation>Превышение, %</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>&amp;Печать...</translation>
    </message>
    <message>
        <source>%1 of %2 spectra in alarm</source>
        <translation>%1 из %2 спектров в тревоге</translation>
    </message>
    <message>
        <source>Severity, mm/s</source>
        <translation>Интенсивность, мм/с</translation>
    </message>
</context>
<context>
    <name>AlignmentTable</name>
    <message>
        <source>Min</source>
        <translation>Мин</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>Макс</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Позиция</translation>
    </message>
    <message>
        <source>Total length</source>
        <translation>Общая длина</translation>
    </message>
    <message>
        <source>Number of intervals</source>
        <translation>Число интервалов</translation>
    </message>
    <message>
        <source>Fixed position 1</source>
        <translation>Опорная позиция 1</translation>
    </message>
    <message>
        <source>Fixed position 2</source>
        <translation>Опорная позиция 2</translation>
    </message>
    <message>
        <source>Splices</source>
        <translation>Стыки</translation>
    </message>
    <message>
        <source>Max.</source>
        <translation>Макс.</translation>
    </message>
    <message>
        <source>Min.</source>
        <translation>Мин.</translation>
    </message>
</context>
<context>
    <name>AttributeGrid</name>
    <message>
        <source>Add</source>
        <translation>Добавить</translation>
    </message>
    <message>
        <source>Insert</source>
        <translation>Вставить</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
</context>
<context>
    <name>BackupDatabaseAccess</name>
    <message>
        <source>%1 is not a database folder.</source>
        <translation>%1 — не папка базы данных.</translation>
    </message>
</context>
<context>
    <name>BackupPlans</name>
    <message>
        <source>every start</source>
        <translation>каждый запуск</translation>
    </message>
    <message>
        <source>every day</source>
        <translation>каждый день</translation>
    </message>
    <message>
        <source>every week</source>
        <translation>каждую неделю</translation>
    </message>
    <message>
        <source>every month</source>
        <translation>каждый месяц</translation>
    </message>
</context>
<context>
    <name>BackupRestoreWindow</name>
    <message>
        <source>Backup/restore manager</source>
        <translation>Управление резервными копиями</translation>
    </message>
    <message>
        <source>Backup folder</source>
        <translation>Папка резервных копий</translation>
    </message>
    <message>
        <source>Databases with measurements</source>
        <translation>Базы данных с измерениями</translation>
    </message>
    <message>
        <source>Execute</source>
        <translation>Выполнить</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>Резервное копирование</translation>
    </message>
    <message>
        <source>Backup file to restore</source>
        <translation>Файл резервной копии для восстановления</translation>
    </message>
    <message>
        <source>create new database</source>
        <translation>создать новую базу данных</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Восстановить</translation>
    </message>
    <message>
        <source>(no database)</source>
        <translation>(нет базы данных)</translation>
    </message>
    <message>
        <source>A new database folder, or the address of a new or empty schema of a database server (postgresql://...?schema=NAME)</source>
        <translation>Папка новой базы данных или адрес новой или пустой схемы на сервере баз данных (postgresql://...?schema=ИМЯ)</translation>
    </message>
</context>
<context>
    <name>BackupRunner</name>
    <message>
        <source>Backuping...</source>
        <translation>Резервное копирование...</translation>
    </message>
    <message>
        <source>Backuping ...</source>
        <translation>Резервное копирование ...</translation>
    </message>
    <message>
        <source>Folder %1 does not exist!</source>
        <translation>Папка %1 не существует!</translation>
    </message>
    <message>
        <source>Unable to delete file (%1)</source>
        <translation>Не удается удалить файл (%1)</translation>
    </message>
    <message>
        <source>Folder %1 holds no database: no archive is made.</source>
        <translation>Папка %1 не содержит базы данных: архив не создаётся.</translation>
    </message>
    <message>
        <source>No temporary folder can be made in %1 (%2).</source>
        <translation>Нельзя создать временную папку в %1 (%2).</translation>
    </message>
    <message>
        <source>%1 No archive of %2 is made.</source>
        <translation>%1 Архив %2 не создан.</translation>
    </message>
</context>
<context>
    <name>BearingGeometry</name>
    <message>
        <source>The number of rolling elements must be above 0.</source>
        <translation>Число тел качения должно быть больше 0.</translation>
    </message>
    <message>
        <source>The rolling element diameter must be above 0.</source>
        <translation>Диаметр тела качения должен быть больше 0.</translation>
    </message>
    <message>
        <source>The pitch diameter must be above 0.</source>
        <translation>Диаметр сепаратора должен быть больше 0.</translation>
    </message>
    <message>
        <source>The rolling element diameter %1 mm is not below the pitch diameter %2 mm.</source>
        <translation>Диаметр тела качения %1 мм не меньше диаметра сепаратора %2 мм.</translation>
    </message>
    <message>
        <source>The contact angle must be from 0 to below 90 degrees.</source>
        <translation>Угол контакта должен быть от 0 до менее чем 90 градусов.</translation>
    </message>
    <message>
        <source>The outer diameter must be above the inner diameter, both above 0.</source>
        <translation>Наружный диаметр должен быть больше внутреннего, оба больше 0.</translation>
    </message>
    <message>
        <source>The pitch diameter %1 mm is outside the bore %2 .. outer diameter %3 mm.</source>
        <translation>Диаметр сепаратора %1 мм вне пределов от внутреннего диаметра %2 до наружного %3 мм.</translation>
    </message>
</context>
<context>
    <name>Catalogue</name>
    <message>
        <source>Data</source>
        <translation>Данные</translation>
    </message>
    <message>
        <source>Tachometer</source>
        <translation>Тахометр</translation>
    </message>
    <message>
        <source>Bearing</source>
        <translation>Подшипник</translation>
    </message>
    <message>
        <source>1/3 octave spectrum</source>
        <translation>Спектр 1/3 октавы</translation>
    </message>
    <message>
        <source>FFT</source>
        <translation>БПФ</translation>
    </message>
    <message>
        <source>Error record</source>
        <translation>Ошибочная запись</translation>
    </message>
    <message>
        <source>Time function F(t)</source>
        <translation>Временная функция F(t)</translation>
    </message>
    <message>
        <source>Balancing</source>
        <translation>Балансировка</translation>
    </message>
    <message>
        <source>APFC</source>
        <translation>АФЧХ</translation>
    </message>
    <message>
        <source>Slide bearing</source>
        <translation>Подшипник скольжения</translation>
    </message>
    <message>
        <source>Alignment</source>
        <translation>Центровка</translation>
    </message>
    <message>
        <source>Termometer</source>
        <translation>Термометр</translation>
    </message>
    <message>
        <source>M/S^2</source>
        <translation>М/С^2</translation>
    </message>
    <message>
        <source>MM/S</source>
        <translation>ММ/С</translation>
    </message>
    <message>
        <source>uM</source>
        <translation>мкМ</translation>
    </message>
    <message>
        <source>dB</source>
        <translation>дБ</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Да</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>Yes<byte value="xd" />
No</source>
        <translation>Да<byte value="xd" />
Нет</translation>
    </message>
    <message>
        <source>Lin</source>
        <translation>Лин</translation>
    </message>
    <message>
        <source>Int1</source>
        <translation>Инт1</translation>
    </message>
    <message>
        <source>Int2</source>
        <translation>Инт2</translation>
    </message>
    <message>
        <source>Envelope</source>
        <translation>Огибающая</translation>
    </message>
    <message>
        <source>Rectangle</source>
        <translation>Прямоугольное</translation>
    </message>
    <message>
        <source>Hanning</source>
        <translation>Хеннинга</translation>
    </message>
    <message>
        <source>Blackman-Harris</source>
        <translation>Блэкмана-Харриса</translation>
    </message>
    <message>
        <source>External</source>
        <translation>Внешний</translation>
    </message>
    <message>
        <source>Internal</source>
        <translation>Внутренний</translation>
    </message>
    <message>
        <source>Free</source>
        <translation>Свободный</translation>
    </message>
    <message>
        <source>Front</source>
        <translation>Фронт</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Срез</translation>
    </message>
    <message>
        <source>Autotuning</source>
        <translation>Автонастройка</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Руководство</translation>
    </message>
    <message>
        <source>Linear</source>
        <translation>Линейное</translation>
    </message>
    <message>
        <source>Exponential</source>
        <translation>Экспоненциальное</translation>
    </message>
    <message>
        <source>Frequency</source>
        <translation>Частота</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Время</translation>
    </message>
    <message>
        <source>Avg.: %d</source>
        <translation>Усредн.: %d</translation>
    </message>
    <message>
        <source>Avg.: Off</source>
        <translation>Усредн.: выкл</translation>
    </message>
    <message>
        <source>1/3 octave</source>
        <translation>1/3 октавы</translation>
    </message>
    <message>
        <source>1/6 octave</source>
        <translation>1/6 октавы</translation>
    </message>
    <message>
        <source>1/12 octave</source>
        <translation>1/12 октавы</translation>
    </message>
    <message>
        <source>Runup</source>
        <translation>Разгон</translation>
    </message>
    <message>
        <source>Coastdown</source>
        <translation>Выбег</translation>
    </message>
    <message>
        <source>Continous</source>
        <translation>Непрерывно</translation>
    </message>
    <message>
        <source>Ones</source>
        <translation>Однократно</translation>
    </message>
    <message>
        <source>Accelerometer</source>
        <translation>Акселерометр</translation>
    </message>
    <message>
        <source>Probe of striking pulses</source>
        <translation>Датчик ударных импульсов</translation>
    </message>
    <message>
        <source>pc*s^2/m</source>
        <translation>пКл*с^2/м</translation>
    </message>
    <message>
        <source>pC</source>
        <translation>пКл</translation>
    </message>
    <message>
        <source>General protocol error</source>
        <translation>Общая ошибка протокола</translation>
    </message>
    <message>
        <source>CRC error </source>
        <translation>Ошибка CRC </translation>
    </message>
    <message>
        <source>Unable to establish connection - device does not respond. Check the device connection</source>
        <translation>Не удается установить связь - прибор не отвечает. Проверьте подключение прибора</translation>
    </message>
    <message>
        <source>Not enough memory to complete this operation</source>
        <translation>Недостаточно памяти для выполнения операции</translation>
    </message>
    <message>
        <source>Device not detected</source>
        <translation>Прибор не обнаружен</translation>
    </message>
    <message>
        <source>Hz</source>
        <translation>Гц</translation>
    </message>
    <message>
        <source>kHz</source>
        <translation>кГц</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>мм</translation>
    </message>
    <message>
        <source>mm/m</source>
        <translation>мм/м</translation>
    </message>
    <message>
        <source>inch</source>
        <translation>дюйм</translation>
    </message>
    <message>
        <source>1/100 mm</source>
        <translation>1/100 мм</translation>
    </message>
    <message>
        <source>mils/inch</source>
        <translation>милс/дюйм</translation>
    </message>
    <message>
        <source>mils</source>
        <translation>милс</translation>
    </message>
    <message>
        <source>Average data</source>
        <translation>Усредненные данные</translation>
    </message>
    <message>
        <source>arithmetic mean</source>
        <translation>среднее арифметическое</translation>
    </message>
    <message>
        <source>mean square value</source>
        <translation>среднее квадратическое</translation>
    </message>
    <message>
        <source>RMS</source>
        <translation>СКЗ</translation>
    </message>
    <message>
        <source>not detected</source>
        <translation>не обнаружен</translation>
    </message>
    <message>
        <source>Scanning for device...</source>
        <translation>Поиск прибора...</translation>
    </message>
    <message>
        <source>WMB №</source>
        <translation>ВМБ №</translation>
    </message>
    <message>
        <source>Point</source>
        <translation>Точка</translation>
    </message>
    <message>
        <source>%s + %d ms</source>
        <translation>%s + %d мс</translation>
    </message>
    <message>
        <source>File name</source>
        <translation>Имя файла</translation>
    </message>
    <message>
        <source>Attribute</source>
        <translation>Атрибут</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Значение</translation>
    </message>
    <message>
        <source>FFT spectrum</source>
        <translation>Спектр БПФ</translation>
    </message>
    <message>
        <source>time function F(t)</source>
        <translation>временная функция F(t)</translation>
    </message>
    <message>
        <source>APFC amplitude</source>
        <translation>амплитуда АФЧХ</translation>
    </message>
    <message>
        <source>APFC fase</source>
        <translation>фаза АФЧХ</translation>
    </message>
    <message>
        <source>current position</source>
        <translation>текущая позиция</translation>
    </message>
    <message>
        <source>subharmonics, modulations</source>
        <translation>субгармоники, модуляции</translation>
    </message>
    <message>
        <source>fases</source>
        <translation>фазы</translation>
    </message>
    <message>
        <source>spectrum mask</source>
        <translation>маска спектра</translation>
    </message>
    <message>
        <source>spectrum mask preview</source>
        <translation>просмотр маски спектра</translation>
    </message>
    <message>
        <source>linear mask</source>
        <translation>линейная маска</translation>
    </message>
    <message>
        <source>linear mask preview</source>
        <translation>просмотр линейной маски</translation>
    </message>
    <message>
        <source>middle line</source>
        <translation>средняя линия</translation>
    </message>
    <message>
        <source>Company</source>
        <translation>Предприятие</translation>
    </message>
    <message>
        <source>Workshop</source>
        <translation>Цех</translation>
    </message>
    <message>
        <source>Site</source>
        <translation>Участок</translation>
    </message>
    <message>
        <source>Machine</source>
        <translation>Агрегат</translation>
    </message>
    <message>
        <source>Power</source>
        <translation>Мощность</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>Частота вращения</translation>
    </message>
    <message>
        <source>Number</source>
        <translation>Номер</translation>
    </message>
    <message>
        <source>Operator</source>
        <translation>Оператор</translation>
    </message>
    <message>
        <source>Remark</source>
        <translation>Примечание</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Другой</translation>
    </message>
    <message>
        <source>Defect1</source>
        <translation>Перекатывание наружного кольца с частотой вала</translation>
    </message>
    <message>
        <source>Defect2</source>
        <translation>Дефект наружного кольца</translation>
    </message>
    <message>
        <source>Defect3</source>
        <translation>Дефект внутреннего кольца</translation>
    </message>
    <message>
        <source>Defect4</source>
        <translation>Износ наружного кольца</translation>
    </message>
    <message>
        <source>Defect5</source>
        <translation>Износ внутреннего кольца</translation>
    </message>
    <message>
        <source>Defect6</source>
        <translation>Дефект тел качения</translation>
    </message>
    <message>
        <source>Defect7</source>
        <translation>Дефект сепаратора</translation>
    </message>
    <message>
        <source>Defect8</source>
        <translation>Недостаток смазки</translation>
    </message>
    <message>
        <source>Defect9</source>
        <translation>Проскальзывание кольца</translation>
    </message>
    <message>
        <source>Defect10</source>
        <translation>Перекос подшипника</translation>
    </message>
    <message>
        <source>Defect11</source>
        <translation>Неуравновешенность вала</translation>
    </message>
    <message>
        <source>Outer ring defect</source>
        <translation>Дефект наружного кольца</translation>
    </message>
    <message>
        <source>Inner ring defect</source>
        <translation>Дефект внутреннего кольца</translation>
    </message>
    <message>
        <source>Ball (shaft) defect</source>
        <translation>Дефект тел качения</translation>
    </message>
    <message>
        <source>Separator defect</source>
        <translation>Дефект сепаратора</translation>
    </message>
    <message>
        <source>Rotation frequency</source>
        <translation>Частота вращения</translation>
    </message>
    <message>
        <source>Horizontal</source>
        <translation>Горизонтальная</translation>
    </message>
    <message>
        <source>Soft foot</source>
        <translation>Мягкая лапа</translation>
    </message>
    <message>
        <source>Vertical</source>
        <translation>Вертикальная</translation>
    </message>
    <message>
        <source>BoreCenterline</source>
        <translation>Соосность отверстий</translation>
    </message>
    <message>
        <source>Cardan</source>
        <translation>Карданный вал</translation>
    </message>
    <message>
        <source>Spindle</source>
        <translation>Шпиндель</translation>
    </message>
    <message>
        <source>Straightness</source>
        <translation>Прямолинейность</translation>
    </message>
    <message>
        <source>Flatness</source>
        <translation>Плоскостность</translation>
    </message>
    <message>
        <source>F1 (left front foot)</source>
        <translation>F1 (левая передняя лапа)</translation>
    </message>
    <message>
        <source>F2 (right front foot)</source>
        <translation>F2 (правая передняя лапа)</translation>
    </message>
    <message>
        <source>F3 (left rear foot)</source>
        <translation>F3 (левая задняя лапа)</translation>
    </message>
    <message>
        <source>F4 (right rear foot)</source>
        <translation>F4 (правая задняя лапа)</translation>
    </message>
    <message>
        <source>S-front feet</source>
        <translation>S-передние лапы</translation>
    </message>
    <message>
        <source>S-rear feet</source>
        <translation>S-задние лапы</translation>
    </message>
    <message>
        <source>S-M</source>
        <translation>S-M</translation>
    </message>
    <message>
        <source>F1-F2</source>
        <translation>F1-F2</translation>
    </message>
    <message>
        <source>M1-M2 position</source>
        <translation>Положение M1-M2</translation>
    </message>
    <message>
        <source>S-flange</source>
        <translation>S-фланец</translation>
    </message>
    <message>
        <source>S-bolts</source>
        <translation>S-болты</translation>
    </message>
    <message>
        <source>S-center</source>
        <translation>S-центр</translation>
    </message>
    <message>
        <source>S-diameter</source>
        <translation>S-диаметр</translation>
    </message>
    <message>
        <source>Horizont</source>
        <translation>Горизонт</translation>
    </message>
    <message>
        <source>Regular grid</source>
        <translation>Регулярная сетка</translation>
    </message>
    <message>
        <source>Irregular grid</source>
        <translation>Нерегулярная сетка</translation>
    </message>
    <message>
        <source>Pk-Pk</source>
        <translation>Размах</translation>
    </message>
    <message>
        <source>Avg. value</source>
        <translation>Сред. значение</translation>
    </message>
    <message>
        <source>Horizontal offset:</source>
        <translation>Горизонтальное смещение:</translation>
    </message>
    <message>
        <source>Horizontal angular:</source>
        <translation>Горизонтальный излом:</translation>
    </message>
    <message>
        <source>Vertical offset:</source>
        <translation>Вертикальное смещение:</translation>
    </message>
    <message>
        <source>Vertical angular:</source>
        <translation>Вертикальный излом:</translation>
    </message>
    <message>
        <source>3-9 offset:</source>
        <translation>Смещение 3-9:</translation>
    </message>
    <message>
        <source>3-9 angular:</source>
        <translation>Излом 3-9:</translation>
    </message>
    <message>
        <source>6-12 offset:</source>
        <translation>Смещение 6-12:</translation>
    </message>
    <message>
        <source>6-12 angular:</source>
        <translation>Излом 6-12:</translation>
    </message>
    <message>
        <source>Soft foots:</source>
        <translation>Мягкие лапы:</translation>
    </message>
    <message>
        <source>Soft foots Result</source>
        <translation>Результат по мягким лапам</translation>
    </message>
    <message>
        <source>X: Distance &amp; no. of Columns</source>
        <translation>X: Расстояние и число столбцов</translation>
    </message>
    <message>
        <source>Y: Distance &amp; no. of Rows</source>
        <translation>Y: Расстояние и число строк</translation>
    </message>
    <message>
        <source>%f (%d columns)</source>
        <translation>%f (%d столбцов)</translation>
    </message>
    <message>
        <source>%f (%d rows)</source>
        <translation>%f (%d строк)</translation>
    </message>
    <message>
        <source>Readings</source>
        <translation>Показания</translation>
    </message>
    <message>
        <source>Absolute data</source>
        <translation>Абсолютные данные</translation>
    </message>
    <message>
        <source>3 ref. points</source>
        <translation>3 опорные точки</translation>
    </message>
    <message>
        <source>Best fit</source>
        <translation>Наилучшее приближение</translation>
    </message>
    <message>
        <source>Offset</source>
        <translation>Смещение</translation>
    </message>
    <message>
        <source>+-</source>
        <translation>+-</translation>
    </message>
    <message>
        <source>all+</source>
        <translation>все+</translation>
    </message>
    <message>
        <source>all-</source>
        <translation>все-</translation>
    </message>
    <message>
        <source>Plane shape</source>
        <translation>Форма плоскости</translation>
    </message>
    <message>
        <source>Rectangular</source>
        <translation>Прямоугольная</translation>
    </message>
    <message>
        <source>Circular</source>
        <translation>Круглая</translation>
    </message>
    <message>
        <source>Tolerance</source>
        <translation>Допуск</translation>
    </message>
    <message>
        <source>Standard deviation</source>
        <translation>Стандартное отклонение</translation>
    </message>
    <message>
        <source>Quavermat 512K</source>
        <translation>Кваверьмат 512K</translation>
    </message>
    <message>
        <source>Laser alignment system KRN-401</source>
        <translation>Лазерная система центровки KRN-401</translation>
    </message>
    <message>
        <source>Vibrometer 204B</source>
        <translation>Виброметр 204B</translation>
    </message>
    <message>
        <source>Tester 33F22</source>
        <translation>Тестер 33F22</translation>
    </message>
    <message>
        <source>Quavermat R622 (disk A)</source>
        <translation>Кваверьмат R622 (диск A)</translation>
    </message>
    <message>
        <source>Quavermat R622 (disk B)</source>
        <translation>Кваверьмат R622 (диск B)</translation>
    </message>
    <message>
        <source>Vibrometer new 204Bi</source>
        <translation>Виброметр новый 204Bi</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Папка</translation>
    </message>
    <message>
        <source>512K</source>
        <translation>512K</translation>
    </message>
    <message>
        <source>KRN-401</source>
        <translation>KRN-401</translation>
    </message>
    <message>
        <source>204B</source>
        <translation>204B</translation>
    </message>
    <message>
        <source>33F22</source>
        <translation>33F22</translation>
    </message>
    <message>
        <source>R622(A)</source>
        <translation>R622(A)</translation>
    </message>
    <message>
        <source>R622(B)</source>
        <translation>R622(B)</translation>
    </message>
    <message>
        <source>204Bi</source>
        <translation>204Bi</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Информация</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Подтверждение</translation>
    </message>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Да</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;Нет</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>&amp;Abort</source>
        <translation>&amp;Прервать</translation>
    </message>
    <message>
        <source>&amp;Retry</source>
        <translation>&amp;Повторить</translation>
    </message>
    <message>
        <source>&amp;Ignore</source>
        <translation>&amp;Пропустить</translation>
    </message>
    <message>
        <source>&amp;All</source>
        <translation>&amp;Все</translation>
    </message>
    <message>
        <source>N&amp;o to All</source>
        <translation>Н&amp;ет для всех</translation>
    </message>
    <message>
        <source>Yes to &amp;All</source>
        <translation>Д&amp;а для всех</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Справка</translation>
    </message>
</context>
<context>
    <name>CatalogueDialog</name>
    <message>
        <source>Graphics catalog forming</source>
        <translation>Формирование каталога графиков</translation>
    </message>
    <message>
        <source>include masks</source>
        <translation>включать маски</translation>
    </message>
    <message>
        <source>by decibels</source>
        <translation>в децибелах</translation>
    </message>
    <message>
        <source>include properties</source>
        <translation>включать свойства</translation>
    </message>
    <message>
        <source>include linear masks</source>
        <translation>включать линейные маски</translation>
    </message>
    <message>
        <source>colored spectrum</source>
        <translation>цветной спектр</translation>
    </message>
    <message>
        <source>name and path only</source>
        <translation>только имя и путь</translation>
    </message>
    <message>
        <source>Page layout</source>
        <translation>Разметка страницы</translation>
    </message>
    <message>
        <source>album</source>
        <translation>альбом</translation>
    </message>
    <message>
        <source>book</source>
        <translation>книга</translation>
    </message>
    <message>
        <source>Orientation</source>
        <translation>Ориентация</translation>
    </message>
    <message>
        <source>Columns</source>
        <translation>Колонки</translation>
    </message>
    <message>
        <source>Initial settings</source>
        <translation>Начальные установки</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Generate</source>
        <translation>Сформировать</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>ChartPicture</name>
    <message>
        <source>PNG image (*.png)</source>
        <translation>Изображение PNG (*.png)</translation>
    </message>
    <message>
        <source>Bitmap (*.bmp)</source>
        <translation>Точечный рисунок (*.bmp)</translation>
    </message>
    <message>
        <source>SVG drawing (*.svg)</source>
        <translation>Рисунок SVG (*.svg)</translation>
    </message>
    <message>
        <source>PDF document (*.pdf)</source>
        <translation>Документ PDF (*.pdf)</translation>
    </message>
    <message>
        <source>The picture could not be saved to %1: %2</source>
        <translation>Не удалось сохранить рисунок в %1: %2</translation>
    </message>
    <message>
        <source>the extension must be .png, .bmp, .svg or .pdf</source>
        <translation>расширение должно быть .png, .bmp, .svg или .pdf</translation>
    </message>
    <message>
        <source>drawing failed</source>
        <translation>рисование не удалось</translation>
    </message>
</context>
<context>
    <name>ChooseActionDialog</name>
    <message>
        <source>Choose action</source>
        <translation>Выберите действие</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Заменить</translation>
    </message>
    <message>
        <source>Replace all</source>
        <translation>Заменить все</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Создать</translation>
    </message>
    <message>
        <source>Create all</source>
        <translation>Создать все</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Пропустить</translation>
    </message>
    <message>
        <source>Skip all</source>
        <translation>Пропустить все</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>DataFormatFrame</name>
    <message>
        <source>Data format</source>
        <translation>Формат данных</translation>
    </message>
    <message>
        <source>in decibels</source>
        <translation>в децибелах</translation>
    </message>
    <message>
        <source>filter</source>
        <translation>фильтр</translation>
    </message>
    <message>
        <source>filter measurements by parameter value</source>
        <translation>фильтровать измерения по значению параметра</translation>
    </message>
    <message>
        <source>measurement mode</source>
        <translation>режим измерения</translation>
    </message>
    <message>
        <source>Acceleration</source>
        <translation>Виброускорение</translation>
    </message>
    <message>
        <source>Velocity</source>
        <translation>Виброскорость</translation>
    </message>
    <message>
        <source>Displacement</source>
        <translation>Виброперемещение</translation>
    </message>
    <message>
        <source>Unit</source>
        <translation>Ед. изм.</translation>
    </message>
    <message>
        <source>deviation from maximum</source>
        <translation>отклонение от максимума</translation>
    </message>
</context>
<context>
    <name>DataPanel</name>
    <message>
        <source>The remarks of %1 could not be stored: %2</source>
        <translation>Примечания узла %1 не удалось сохранить: %2</translation>
    </message>
    <message>
        <source>Calculating data</source>
        <translation>Расчёт данных</translation>
    </message>
    <message>
        <source>Frequency resolution too low for 1/3 octave analysis. 3200 lines / 1000Hz are recommended</source>
        <translation>Слишком низкое частотное разрешение для 1/3-октавного анализа. Рекомендуется 3200 линий / 1000 Гц</translation>
    </message>
    <message>
        <source>Visualizing data</source>
        <translation>Отображение данных</translation>
    </message>
    <message>
        <source>Masks calculating</source>
        <translation>Расчёт масок</translation>
    </message>
    <message>
        <source>Filling data tables</source>
        <translation>Заполнение таблиц данных</translation>
    </message>
    <message>
        <source>The measurement %1 could not be changed</source>
        <translation>Измерение %1 не удалось изменить</translation>
    </message>
    <message>
        <source>Print data</source>
        <translation>Печать данных</translation>
    </message>
    <message>
        <source>Spectrum</source>
        <translation>Спектр</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Данные</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>Рисунок</translation>
    </message>
    <message>
        <source>The alarm states below the node could not be updated: %1</source>
        <translation>Не удалось обновить состояния тревоги под узлом: %1</translation>
    </message>
</context>
<context>
    <name>DatabaseCheck</name>
    <message>
        <source>%1 rows kept, %2 lost</source>
        <translation>строк сохранено: %1, потеряно: %2</translation>
    </message>
    <message>
        <source>; blobs: %1 kept, %2 lost</source>
        <translation>; двоичных полей сохранено: %1, потеряно: %2</translation>
    </message>
    <message>
        <source>repaired: %1; nothing was lost</source>
        <translation>восстановлено: %1; ничего не потеряно</translation>
    </message>
    <message>
        <source>repaired with losses: %1</source>
        <translation>восстановлено с потерями: %1</translation>
    </message>
    <message>
        <source>%1 of the rows kept lost their blobs</source>
        <translation>у %1 из сохранённых строк потеряны двоичные поля</translation>
    </message>
    <message>
        <source>the damaged originals are kept as %1 (remove them once they are no longer needed)</source>
        <translation>повреждённые исходные файлы сохранены как %1 (удалите их, когда они станут не нужны)</translation>
    </message>
    <message>
        <source> and </source>
        <translation> и </translation>
    </message>
</context>
<context>
    <name>DatabaseTransfer</name>
    <message>
        <source>Mask transfer</source>
        <translation>Перенос масок</translation>
    </message>
    <message>
        <source>transfer</source>
        <translation>перенос</translation>
    </message>
</context>
<context>
    <name>DbConnection</name>
    <message>
        <source>Table %1: a transaction is already active.</source>
        <translation>Таблица %1: транзакция уже начата.</translation>
    </message>
    <message>
        <source>Table %1: no transaction is active.</source>
        <translation>Таблица %1: нет начатой транзакции.</translation>
    </message>
</context>
<context>
    <name>DbTable</name>
    <message>
        <source>The table must be closed to change its folder.</source>
        <translation>Чтобы сменить папку таблицы, её нужно закрыть.</translation>
    </message>
    <message>
        <source>The table must be closed to change its name.</source>
        <translation>Чтобы сменить имя таблицы, её нужно закрыть.</translation>
    </message>
    <message>
        <source>The table must be closed to change its definition.</source>
        <translation>Чтобы сменить описание таблицы, её нужно закрыть.</translation>
    </message>
    <message>
        <source>Table %1: %2</source>
        <translation>Таблица %1: %2</translation>
    </message>
    <message>
        <source>no table name is set.</source>
        <translation>не задано имя таблицы.</translation>
    </message>
    <message>
        <source>Table %1: the file %2 does not exist.</source>
        <translation>Таблица %1: файл %2 не существует.</translation>
    </message>
    <message>
        <source>Table %1: access denied, the table password does not match.</source>
        <translation>Таблица %1: доступ запрещён, пароль таблицы не подходит.</translation>
    </message>
    <message>
        <source>Table %1 has a structure other than this program expects (it was written by another version).</source>
        <translation>Таблица %1 имеет структуру, которую эта программа не ожидает (она записана другой версией).</translation>
    </message>
    <message>
        <source>Table %1: the definition file does not match the table files.</source>
        <translation>Таблица %1: файл описания не соответствует файлам таблицы.</translation>
    </message>
    <message>
        <source>Cannot perform this operation on a closed dataset</source>
        <translation>Невозможно выполнить операцию с закрытым набором данных</translation>
    </message>
    <message>
        <source>the table is read-only.</source>
        <translation>таблица доступна только для чтения.</translation>
    </message>
    <message>
        <source>the index '%1' does not exist.</source>
        <translation>индекс '%1' не существует.</translation>
    </message>
    <message>
        <source>the range does not fit the index '%1'.</source>
        <translation>диапазон не подходит к индексу '%1'.</translation>
    </message>
    <message>
        <source>only the last field of a range may span values.</source>
        <translation>интервал значений допускается только для последнего поля диапазона.</translation>
    </message>
    <message>
        <source>the filter names an unknown field '%1'.</source>
        <translation>фильтр ссылается на неизвестное поле '%1'.</translation>
    </message>
    <message>
        <source>the field '%1' is not a text field.</source>
        <translation>поле '%1' не текстовое.</translation>
    </message>
    <message>
        <source>the field '%1' cannot be aggregated.</source>
        <translation>по полю '%1' нельзя вычислить итог.</translation>
    </message>
    <message>
        <source>locate needs one value per field.</source>
        <translation>для поиска нужно по одному значению на поле.</translation>
    </message>
    <message>
        <source>Field '%1' not found</source>
        <translation>Поле '%1' не найдено</translation>
    </message>
    <message>
        <source>Field '%1' is not a blob field</source>
        <translation>Поле '%1' не является двоичным полем</translation>
    </message>
    <message>
        <source>'%1' is not a valid value for field '%2'</source>
        <translation>'%1' — недопустимое значение для поля '%2'</translation>
    </message>
    <message>
        <source>%1 is not a valid value for field '%2'. The allowed range is %3 to %4</source>
        <translation>%1 — недопустимое значение для поля '%2'. Допустимый диапазон: от %3 до %4</translation>
    </message>
    <message>
        <source>Dataset not in edit or insert mode</source>
        <translation>Набор данных не в режиме редактирования или вставки</translation>
    </message>
    <message>
        <source>Field '%1' cannot be modified</source>
        <translation>Поле '%1' нельзя изменить</translation>
    </message>
    <message>
        <source>Cannot perform this operation on an empty dataset</source>
        <translation>Невозможно выполнить операцию с пустым набором данных</translation>
    </message>
    <message>
        <source>Field '%1' must have a value</source>
        <translation>Поле '%1' должно иметь значение</translation>
    </message>
    <message>
        <source>the record was deleted by another program or window.</source>
        <translation>запись удалена другой программой или другим окном.</translation>
    </message>
    <message>
        <source>Table %1: a record with the same key already exists.</source>
        <translation>Таблица %1: запись с таким ключом уже существует.</translation>
    </message>
    <message>
        <source>a transaction is already active.</source>
        <translation>транзакция уже начата.</translation>
    </message>
    <message>
        <source>no transaction is active.</source>
        <translation>нет начатой транзакции.</translation>
    </message>
    <message>
        <source>The definition file %1 cannot be read: %2</source>
        <translation>Файл описания %1 не удаётся прочитать: %2</translation>
    </message>
    <message>
        <source>The definition file %1 is damaged (%2).</source>
        <translation>Файл описания %1 повреждён (%2).</translation>
    </message>
    <message>
        <source>The table %1 was written by engine version %2; this program reads version %3.</source>
        <translation>Таблица %1 записана версией ядра %2; эта программа читает версию %3.</translation>
    </message>
    <message>
        <source>The definition file %1 cannot be written: %2</source>
        <translation>Файл описания %1 не удаётся записать: %2</translation>
    </message>
    <message>
        <source>a deletion needs at least one condition.</source>
        <translation>для удаления нужно хотя бы одно условие.</translation>
    </message>
    <message>
        <source>the transaction was rolled back after an error; none of its changes were saved.</source>
        <translation>Транзакция отменена после ошибки; ни одно из её изменений не сохранено.</translation>
    </message>
    <message>
        <source>Field %1 cannot be modified</source>
        <translation>Поле %1 нельзя изменить</translation>
    </message>
    <message>
        <source>Field '%1' cannot select the rows to delete</source>
        <translation>Поле '%1' не может выбрать удаляемые строки</translation>
    </message>
    <message>
        <source>a table of a server database needs its definition.</source>
        <translation>таблице базы данных на сервере нужно её описание.</translation>
    </message>
    <message>
        <source>the record was changed by another user since it was read (%1). Your change was not saved; read the record again and repeat the change.</source>
        <translation>запись изменил другой пользователь после того, как она была прочитана (%1). Ваше изменение не сохранено; прочитайте запись снова и повторите изменение.</translation>
    </message>
</context>
<context>
    <name>DefectCalculator</name>
    <message>
        <source>Defect type "%1", line %2 "%3": the formula "%4" cannot be evaluated: %5</source>
        <translation>Тип дефекта "%1", строка %2 "%3": формулу "%4" нельзя вычислить: %5</translation>
    </message>
</context>
<context>
    <name>DefectFormula</name>
    <message>
        <source>[Fvr]   - Rotation frequency</source>
        <translation>[Fvr]   - Частота вращения</translation>
    </message>
    <message>
        <source>[Fout]  - Rotation frequency on outer diameter</source>
        <translation>[Fout]  - Частота перекатывания по наружному кольцу</translation>
    </message>
    <message>
        <source>[Fin]   - Rotation frequency on inner diameter</source>
        <translation>[Fin]   - Частота перекатывания по внутреннему кольцу</translation>
    </message>
    <message>
        <source>[Fball] - Ball or roller rotation frequency</source>
        <translation>[Fball] - Частота вращения тела качения</translation>
    </message>
    <message>
        <source>[Fsep]  - Separator rotation frequency</source>
        <translation>[Fsep]  - Частота вращения сепаратора</translation>
    </message>
    <message>
        <source>[z]     - Rolling solid quantity</source>
        <translation>[z]     - Количество тел качения</translation>
    </message>
    <message>
        <source>Harmonic=0 - All harmonics on interval</source>
        <translation>Гармоника=0 - все гармоники на интервале</translation>
    </message>
    <message>
        <source>Harmonic=n -  n harmonics on interval</source>
        <translation>Гармоника=n - n гармоник на интервале</translation>
    </message>
</context>
<context>
    <name>DefectLevels</name>
    <message>
        <source>No values: the spectrum has no values to judge "%1" by.</source>
        <translation>Нет значений: в спектре нет значений для оценки «%1».</translation>
    </message>
    <message>
        <source>Not judged: the formula gives no number (defect type "%1") for this bearing and speed.</source>
        <translation>Не оценено: формула не даёт числа (тип дефекта «%1») для этого подшипника и скорости.</translation>
    </message>
    <message>
        <source>past the last threshold</source>
        <translation>выше последнего порога</translation>
    </message>
</context>
<context>
    <name>DeviceChoiceDialog</name>
    <message>
        <source>Device choice</source>
        <translation>Выбор прибора</translation>
    </message>
    <message>
        <source>Recently choosen</source>
        <translation>Недавно выбранные</translation>
    </message>
    <message>
        <source>Choose folder...</source>
        <translation>Выбрать папку...</translation>
    </message>
    <message>
        <source>Select the directory for loading</source>
        <translation>Выберите папку для загрузки</translation>
    </message>
    <message>
        <source>The serial analyser was not found: %1.</source>
        <translation>Анализатор на последовательном порту не найден: %1.</translation>
    </message>
</context>
<context>
    <name>DeviceDiscovery</name>
    <message>
        <source>COM port %1 has no device file (ports 1 to 4 have)</source>
        <translation>У COM-порта %1 нет файла устройства (он есть у портов 1-4)</translation>
    </message>
    <message>
        <source>%1 cannot be opened (in use, or no permission)</source>
        <translation>%1 не открывается (занят или нет прав доступа)</translation>
    </message>
    <message>
        <source>%1 does not exist</source>
        <translation>%1 не существует</translation>
    </message>
    <message>
        <source>no answer on %1 at %2 baud</source>
        <translation>нет ответа на %1 на скорости %2 бод</translation>
    </message>
</context>
<context>
    <name>DeviceInfoWindow</name>
    <message>
        <source>Information</source>
        <translation>Информация</translation>
    </message>
    <message>
        <source>Selected</source>
        <translation>Выбрано</translation>
    </message>
    <message>
        <source>Paths</source>
        <translation>Маршруты</translation>
    </message>
    <message>
        <source>Points</source>
        <translation>Точек</translation>
    </message>
    <message>
        <source>Records</source>
        <translation>Записи</translation>
    </message>
    <message>
        <source>Total size</source>
        <translation>Общий размер</translation>
    </message>
    <message>
        <source>Serial number</source>
        <translation>Серийный номер</translation>
    </message>
    <message>
        <source>Memory size</source>
        <translation>Объём памяти</translation>
    </message>
    <message>
        <source>Memory free</source>
        <translation>Свободно</translation>
    </message>
    <message>
        <source>Battery (V)</source>
        <translation>Батарея (В)</translation>
    </message>
    <message>
        <source>Lithium battery (V)</source>
        <translation>Литиевая батарея (В)</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Время</translation>
    </message>
</context>
<context>
    <name>DeviceInformation</name>
    <message>
        <source>512K not detected</source>
        <translation>512K не обнаружен</translation>
    </message>
    <message>
        <source>KRN-401 not detected</source>
        <translation>KRN-401 не обнаружен</translation>
    </message>
    <message>
        <source>204B not detected</source>
        <translation>204B не обнаружен</translation>
    </message>
    <message>
        <source>204Bi not detected</source>
        <translation>204Bi не обнаружен</translation>
    </message>
    <message>
        <source>33F22 not detected</source>
        <translation>33F22 не обнаружен</translation>
    </message>
    <message>
        <source>R622(A) not detected</source>
        <translation>R622(A) не обнаружен</translation>
    </message>
    <message>
        <source>R622(B) not detected</source>
        <translation>R622(B) не обнаружен</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Информация</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 байт</translation>
    </message>
</context>
<context>
    <name>DeviceWriter</name>
    <message>
        <source>There are data in the device that may not be downloaded!<byte value="xd" />
The data in device would be lost after selected nodes <byte value="xd" />
would be uploaded into device!<byte value="xd" />
When you want continue uploading, you should clear<byte value="xd" />
device memory considering an instruction.<byte value="xd" />
Are you sure you want continue?<byte value="xd" />
</source>
        <translation>В приборе есть данные, которые, возможно, не были считаны!<byte value="xd" />
Данные в приборе будут потеряны после записи <byte value="xd" />
выбранных узлов в прибор!<byte value="xd" />
Чтобы продолжить запись, следует очистить<byte value="xd" />
память прибора согласно инструкции.<byte value="xd" />
Вы уверены, что хотите продолжить?<byte value="xd" />
</translation>
    </message>
    <message>
        <source>Uploading will proceed through COM%1 port at %2 bit/sec</source>
        <translation>Запись будет выполнена через порт COM%1 на скорости %2 бит/с</translation>
    </message>
    <message>
        <source> Start data transfer?</source>
        <translation> Начать передачу данных?</translation>
    </message>
    <message>
        <source>Uploading will proceed into device connected as drive %1.</source>
        <translation>Запись будет выполнена в прибор, подключенный как диск %1.</translation>
    </message>
    <message>
        <source>There is route file in device %1 named as %2 already!<byte value="xd" />
What do you want to do with it?</source>
        <translation>В приборе %1 уже есть файл маршрутов %2!<byte value="xd" />
Что с ним сделать?</translation>
    </message>
    <message>
        <source>&amp;Update</source>
        <translation>&amp;Дополнить</translation>
    </message>
    <message>
        <source>Update &amp;all</source>
        <translation>Дополнить &amp;все</translation>
    </message>
    <message>
        <source>&amp;Overwrite</source>
        <translation>&amp;Перезаписать</translation>
    </message>
    <message>
        <source>O&amp;verwrite all</source>
        <translation>П&amp;ерезаписать все</translation>
    </message>
    <message>
        <source>&amp;Skip</source>
        <translation>П&amp;ропустить</translation>
    </message>
    <message>
        <source>S&amp;kip all</source>
        <translation>Пропустить в&amp;се</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Device choice</source>
        <translation>Выбор прибора</translation>
    </message>
    <message>
        <source>Any device is not detected!</source>
        <translation>Ни один прибор не обнаружен!</translation>
    </message>
    <message>
        <source>This function does not supported yet!</source>
        <translation>Эта функция пока не поддерживается!</translation>
    </message>
    <message>
        <source>Establishing connection...</source>
        <translation>Установка соединения...</translation>
    </message>
    <message>
        <source>Data transferring cumpleted successfully</source>
        <translation>Передача данных успешно завершена</translation>
    </message>
    <message>
        <source>Data transferring was cancelled by user</source>
        <translation>Передача данных прервана пользователем</translation>
    </message>
    <message>
        <source>Data transfer error: [%1]</source>
        <translation>Ошибка передачи данных: [%1]</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>Не удается записать %1: %2</translation>
    </message>
    <message>
        <source>Cannot create the folder %1</source>
        <translation>Не удается создать папку %1</translation>
    </message>
</context>
<context>
    <name>ExportWindow</name>
    <message>
        <source>Export data</source>
        <translation>Экспорт данных</translation>
    </message>
    <message>
        <source>different workbook for each point</source>
        <translation>отдельная книга для каждой точки</translation>
    </message>
    <message>
        <source>Folder:</source>
        <translation>Папка:</translation>
    </message>
    <message>
        <source>The workbooks are written into this folder; workbooks of the same name are replaced.</source>
        <translation>Книги записываются в эту папку; книги с тем же именем заменяются.</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>Обзор...</translation>
    </message>
    <message>
        <source>Microsoft Excel</source>
        <translation>Microsoft Excel</translation>
    </message>
    <message>
        <source>Folder for the workbooks</source>
        <translation>Папка для книг</translation>
    </message>
    <message>
        <source>There is no measurement to export among the marked nodes.</source>
        <translation>Среди отмеченных узлов нет измерений для экспорта.</translation>
    </message>
    <message>
        <source>The workbooks are written to %1. No program is set to open .xlsx files; open them from that folder.</source>
        <translation>Книги записаны в %1. Программа для открытия файлов .xlsx не задана; откройте их из этой папки.</translation>
    </message>
</context>
<context>
    <name>FftFilterBar</name>
    <message>
        <source>dB</source>
        <translation>дБ</translation>
    </message>
    <message>
        <source>Filter by</source>
        <translation>Фильтр по</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Фильтр</translation>
    </message>
    <message>
        <source>Clear filter</source>
        <translation>Снять фильтр</translation>
    </message>
    <message>
        <source>Set filter</source>
        <translation>Установить фильтр</translation>
    </message>
</context>
<context>
    <name>FilterDialog</name>
    <message>
        <source>First level</source>
        <translation>Первый уровень</translation>
    </message>
    <message>
        <source>Second level</source>
        <translation>Второй уровень</translation>
    </message>
    <message>
        <source>Route</source>
        <translation>Маршрут</translation>
    </message>
    <message>
        <source>Point</source>
        <translation>Точка</translation>
    </message>
    <message>
        <source>Measurement</source>
        <translation>Измерение</translation>
    </message>
    <message>
        <source>Filter conditions</source>
        <translation>Условия фильтрации</translation>
    </message>
    <message>
        <source>Create filter</source>
        <translation>Создать фильтр</translation>
    </message>
    <message>
        <source>Edit filter</source>
        <translation>Изменить фильтр</translation>
    </message>
    <message>
        <source>Delete filter</source>
        <translation>Удалить фильтр</translation>
    </message>
    <message>
        <source>Enable filter</source>
        <translation>Включить фильтр</translation>
    </message>
    <message>
        <source>Disable filter</source>
        <translation>Отключить фильтр</translation>
    </message>
    <message>
        <source>Changing a filter</source>
        <translation>Изменение фильтра</translation>
    </message>
    <message>
        <source>Filter title</source>
        <translation>Название фильтра</translation>
    </message>
    <message>
        <source>It can`t to create new filter!<byte value="xd" />
There isn`t a selected node.</source>
        <translation>Невозможно создать новый фильтр!<byte value="xd" />
Не выбран узел.</translation>
    </message>
</context>
<context>
    <name>ForecastWindow</name>
    <message>
        <source>Limit crossing date forecast</source>
        <translation>Прогноз даты пересечения порога</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Обновить</translation>
    </message>
    <message>
        <source>Refresh picture</source>
        <translation>Обновить изображение</translation>
    </message>
    <message>
        <source>Save picture</source>
        <translation>Сохранить рисунок</translation>
    </message>
    <message>
        <source>Limits</source>
        <translation>Пороги</translation>
    </message>
    <message>
        <source>Lower limit</source>
        <translation>Нижний порог</translation>
    </message>
    <message>
        <source>Upper limit</source>
        <translation>Верхний порог</translation>
    </message>
    <message>
        <source>"%1" is not a valid number: type the limit as a decimal number, for example 4.5.</source>
        <translation>"%1" не является числом: введите порог десятичным числом, например 4.5.</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Данные</translation>
    </message>
    <message>
        <source>The trend is flat: no limit crossing.</source>
        <translation>Тренд горизонтален: порог не будет достигнут.</translation>
    </message>
    <message>
        <source>The limit is reached on %1</source>
        <translation>Порог будет достигнут %1</translation>
    </message>
    <message>
        <source>Already beyond the limit since %1</source>
        <translation>Порог превышен уже с %1</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>Сохранить как</translation>
    </message>
    <message>
        <source>Pictures (*.bmp)</source>
        <translation>Рисунки (*.bmp)</translation>
    </message>
    <message>
        <source>Cannot write the picture %1: check the folder and the free space.</source>
        <translation>Не удалось записать рисунок %1: проверьте папку и свободное место.</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Печать</translation>
    </message>
    <message>
        <source>The printer could not be started.</source>
        <translation>Не удалось запустить печать.</translation>
    </message>
    <message>
        <source>for</source>
        <translation>для</translation>
    </message>
</context>
<context>
    <name>FrequencySettingsWindow</name>
    <message>
        <source>yes</source>
        <translation>да</translation>
    </message>
    <message>
        <source>no</source>
        <translation>нет</translation>
    </message>
    <message>
        <source>none</source>
        <translation>нет</translation>
    </message>
    <message>
        <source>Report settings</source>
        <translation>Настройки отчёта</translation>
    </message>
    <message>
        <source>Save the changes</source>
        <translation>Сохранить изменения</translation>
    </message>
    <message>
        <source>Print a report</source>
        <translation>Печать отчёта</translation>
    </message>
    <message>
        <source>Insert frequencies from bearing parameters</source>
        <translation>Вставить частоты по параметрам подшипника</translation>
    </message>
    <message>
        <source>Insert frequencies from bearing parameters for all measurement types</source>
        <translation>Вставить частоты по параметрам подшипника для всех типов измерений</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Выход</translation>
    </message>
    <message>
        <source>Point</source>
        <translation>Точка</translation>
    </message>
    <message>
        <source>Rot/Min</source>
        <translation>Об/мин</translation>
    </message>
    <message>
        <source>Frequency, Hz</source>
        <translation>Частота, Гц</translation>
    </message>
    <message>
        <source>Bearing type</source>
        <translation>Тип подшипника</translation>
    </message>
    <message>
        <source>Clear the bearing</source>
        <translation>Убрать подшипник</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Описание</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Вкл</translation>
    </message>
    <message>
        <source>Harmonics</source>
        <translation>Гармоники</translation>
    </message>
    <message>
        <source>Subharmonics</source>
        <translation>Субгармоники</translation>
    </message>
    <message>
        <source>Modulations</source>
        <translation>Модуляции</translation>
    </message>
    <message>
        <source>Mod. frequency, Hz</source>
        <translation>Частота модуляции, Гц</translation>
    </message>
    <message>
        <source>Add a row</source>
        <translation>Добавить строку</translation>
    </message>
    <message>
        <source>Delete the row</source>
        <translation>Удалить строку</translation>
    </message>
    <message>
        <source>print</source>
        <translation>печатать</translation>
    </message>
    <message>
        <source>The report settings of point "%1" end before their last row; the rows that are complete are shown.</source>
        <translation>Настройки отчёта точки "%1" обрываются до последней строки; показаны полные строки.</translation>
    </message>
    <message>
        <source>Frequency value must be defined!</source>
        <translation>Значение частоты должно быть задано!</translation>
    </message>
    <message>
        <source>Input value for whole column</source>
        <translation>Ввод значения для всего столбца</translation>
    </message>
    <message>
        <source>Value for column '%1'</source>
        <translation>Значение для столбца '%1'</translation>
    </message>
    <message>
        <source>The point has no bearing type: choose one first.</source>
        <translation>У точки нет типа подшипника: сначала выберите его.</translation>
    </message>
    <message>
        <source>Replace the frequencies taken from the bearing?</source>
        <translation>Заменить частоты, взятые из подшипника?</translation>
    </message>
    <message>
        <source>Delete the row "%1"?</source>
        <translation>Удалить строку "%1"?</translation>
    </message>
    <message>
        <source>Do you want to save changes before close!</source>
        <translation>Сохранить изменения перед закрытием!</translation>
    </message>
</context>
<context>
    <name>GraphDefectTools</name>
    <message>
        <source>Defect type</source>
        <translation>Тип дефекта</translation>
    </message>
    <message>
        <source>Linear mask</source>
        <translation>Линейная маска</translation>
    </message>
    <message>
        <source>Middle line</source>
        <translation>Средняя линия</translation>
    </message>
    <message>
        <source>Create middle line</source>
        <translation>Построить среднюю линию</translation>
    </message>
    <message>
        <source>Approximated value of the middle line at the cursor</source>
        <translation>Аппроксимированное значение средней линии в точке курсора</translation>
    </message>
    <message>
        <source>Spectrum value minus the middle line at the cursor</source>
        <translation>Значение спектра минус средняя линия в точке курсора</translation>
    </message>
    <message>
        <source>Modulation depth at the cursor</source>
        <translation>Глубина модуляции в точке курсора</translation>
    </message>
    <message>
        <source>Search range around the tachometer value</source>
        <translation>Диапазон поиска вокруг значения тахометра</translation>
    </message>
    <message>
        <source>Recalculate refined frequency</source>
        <translation>Пересчитать уточнённую частоту</translation>
    </message>
    <message>
        <source>Refined rotation speed</source>
        <translation>Уточнённая частота вращения</translation>
    </message>
    <message>
        <source>%1 rpm</source>
        <translation>%1 об/мин</translation>
    </message>
</context>
<context>
    <name>GraphMaskTools</name>
    <message>
        <source>Mask</source>
        <translation>Маска</translation>
    </message>
    <message>
        <source>Create mask</source>
        <translation>Создать маску</translation>
    </message>
    <message>
        <source>Edit mask</source>
        <translation>Редактировать маску</translation>
    </message>
    <message>
        <source>Edit mask: Ctrl+Left/Right spread the value at the cursor, Ctrl+Up/Down raise or lower it</source>
        <translation>Редактировать маску: Ctrl+Влево/Вправо распространяют значение под курсором, Ctrl+Вверх/Вниз поднимают или опускают его</translation>
    </message>
    <message>
        <source>Save mask</source>
        <translation>Сохранить маску</translation>
    </message>
    <message>
        <source>Select mask</source>
        <translation>Выбрать маску</translation>
    </message>
    <message>
        <source>Unlink mask from the point</source>
        <translation>Отвязать маску от точки</translation>
    </message>
    <message>
        <source>Mask shift step, lines</source>
        <translation>Шаг сдвига маски, линий</translation>
    </message>
    <message>
        <source>Mask raise step, percent of the maximum</source>
        <translation>Шаг подъёма маски, процентов от максимума</translation>
    </message>
    <message>
        <source>Linear mask</source>
        <translation>Линейная маска</translation>
    </message>
    <message>
        <source>Select linear maks</source>
        <translation>Выбрать линейную маску</translation>
    </message>
    <message>
        <source>Unlink linear mask from the point</source>
        <translation>Отвязать линейную маску от точки</translation>
    </message>
    <message>
        <source>Lines</source>
        <translation>Линии</translation>
    </message>
    <message>
        <source>spectrum mask</source>
        <translation>маска спектра</translation>
    </message>
    <message>
        <source>spectrum mask preview</source>
        <translation>просмотр маски спектра</translation>
    </message>
    <message>
        <source>Current mask is not saved and will be lost, continue?</source>
        <translation>Текущая маска не сохранена и будет потеряна, продолжить?</translation>
    </message>
    <message>
        <source>Current mask not saved, save?</source>
        <translation>Текущая маска не сохранена, сохранить?</translation>
    </message>
    <message>
        <source>Mask already exists, rewrite?</source>
        <translation>Маска уже существует, перезаписать?</translation>
    </message>
    <message>
        <source>Unlink mask from the current point</source>
        <translation>Отвязать маску от текущей точки</translation>
    </message>
</context>
<context>
    <name>GraphSource</name>
    <message>
        <source>The tachometer value cannot be stored: the database is open read-only.</source>
        <translation>Значение тахометра нельзя сохранить: база открыта только для чтения.</translation>
    </message>
    <message>
        <source>The tachometer value cannot be stored: the point is gone.</source>
        <translation>Значение тахометра нельзя сохранить: точки больше нет.</translation>
    </message>
</context>
<context>
    <name>GraphViewBase</name>
    <message>
        <source>Zoom in</source>
        <translation>Увеличить</translation>
    </message>
    <message>
        <source>Zoom +</source>
        <translation>Увел.</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>Уменьшить</translation>
    </message>
    <message>
        <source>Zoom -</source>
        <translation>Уменьш.</translation>
    </message>
    <message>
        <source>View 100%</source>
        <translation>Показать 100%</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100%</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>Лог.</translation>
    </message>
    <message>
        <source>Show axises logarithmicallya</source>
        <translation>Логарифмические оси</translation>
    </message>
    <message>
        <source>X-Axis</source>
        <translation>Ось X</translation>
    </message>
    <message>
        <source>Y-Axis</source>
        <translation>Ось Y</translation>
    </message>
    <message>
        <source>Show/hide grid</source>
        <translation>Показать/скрыть сетку</translation>
    </message>
    <message>
        <source>Grid</source>
        <translation>Сетка</translation>
    </message>
    <message>
        <source>Show legend</source>
        <translation>Показать легенду</translation>
    </message>
    <message>
        <source>Legend</source>
        <translation>Легенда</translation>
    </message>
    <message>
        <source>Save picture</source>
        <translation>Сохранить рисунок</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>Рисунок</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Печать</translation>
    </message>
    <message>
        <source>Pointer</source>
        <translation>Указатель</translation>
    </message>
    <message>
        <source>Cursor backword</source>
        <translation>Курсор назад</translation>
    </message>
    <message>
        <source>Cursor forward</source>
        <translation>Курсор вперёд</translation>
    </message>
    <message>
        <source>General level for the selected region</source>
        <translation>Общий уровень выделенной области</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>Сохранить как</translation>
    </message>
    <message>
        <source>The printer could not be started.</source>
        <translation>Не удалось запустить печать.</translation>
    </message>
</context>
<context>
    <name>GraphWindow</name>
    <message>
        <source>Measurements</source>
        <translation>Измерения</translation>
    </message>
    <message>
        <source>Characteristic frequencies</source>
        <translation>Характерные частоты</translation>
    </message>
    <message>
        <source>Characteristic frequencies (brief)</source>
        <translation>Характерные частоты (кратко)</translation>
    </message>
    <message>
        <source>Export graph to MathCAD</source>
        <translation>Экспорт графика в MathCAD</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>Сохранить как</translation>
    </message>
    <message>
        <source>Structured file (*.prn)</source>
        <translation>Структурированный файл (*.prn)</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Экспорт</translation>
    </message>
    <message>
        <source>dB</source>
        <translation>дБ</translation>
    </message>
    <message>
        <source>Levels in dB</source>
        <translation>Уровни в дБ</translation>
    </message>
    <message>
        <source>Parameter</source>
        <translation>Параметр</translation>
    </message>
    <message>
        <source>Frequency</source>
        <translation>Частота</translation>
    </message>
    <message>
        <source>Hz</source>
        <translation>Гц</translation>
    </message>
    <message>
        <source>Show phases</source>
        <translation>Показать фазы</translation>
    </message>
    <message>
        <source>Phases</source>
        <translation>Фазы</translation>
    </message>
    <message>
        <source>Show value by one or three points</source>
        <translation>Значение по одной или трём точкам</translation>
    </message>
    <message>
        <source>3 points</source>
        <translation>3 точки</translation>
    </message>
    <message>
        <source>Show/Hide label with values in the current point</source>
        <translation>Показать/скрыть метку со значениями в текущей точке</translation>
    </message>
    <message>
        <source>Label</source>
        <translation>Метка</translation>
    </message>
    <message>
        <source>Active tachometer value in the point</source>
        <translation>Действующее значение тахометра в точке</translation>
    </message>
    <message>
        <source>rpm</source>
        <translation>об/мин</translation>
    </message>
    <message>
        <source>Harmonics</source>
        <translation>Гармоники</translation>
    </message>
    <message>
        <source>Subharmonics</source>
        <translation>Субгармоники</translation>
    </message>
    <message>
        <source>Modulations</source>
        <translation>Модуляции</translation>
    </message>
    <message>
        <source>APFC</source>
        <translation>АФЧХ</translation>
    </message>
    <message>
        <source>Amplitude</source>
        <translation>Амплитуда</translation>
    </message>
    <message>
        <source>Phase</source>
        <translation>Фаза</translation>
    </message>
    <message>
        <source>Freq. %1 rpm</source>
        <translation>Част. %1 об/мин</translation>
    </message>
    <message>
        <source>Active value of tachometer in point = 0</source>
        <translation>Действующее значение тахометра в точке = 0</translation>
    </message>
    <message>
        <source>Set acceptable value of tachometer</source>
        <translation>Установите допустимое значение тахометра</translation>
    </message>
    <message>
        <source>Set X-Axis units -  Hz</source>
        <translation>Единицы оси X - Гц</translation>
    </message>
    <message>
        <source>Set X-Axis units - "by order"</source>
        <translation>Единицы оси X - "порядки"</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>Свойства</translation>
    </message>
    <message>
        <source> T = %1 </source>
        <translation> T = %1 </translation>
    </message>
    <message>
        <source>from %1to %2 Hz</source>
        <translation>от %1до %2 Гц</translation>
    </message>
</context>
<context>
    <name>GridData</name>
    <message>
        <source>Date</source>
        <translation>Дата</translation>
    </message>
    <message>
        <source>RPM</source>
        <translation>Об/мин</translation>
    </message>
    <message>
        <source>Period, msec</source>
        <translation>Период, мс</translation>
    </message>
    <message>
        <source>Frequency, Hz</source>
        <translation>Частота, Гц</translation>
    </message>
    <message>
        <source>Pulses per turn</source>
        <translation>Импульсов на оборот</translation>
    </message>
    <message>
        <source>Dmm</source>
        <translation>D, мм</translation>
    </message>
    <message>
        <source>dBi</source>
        <translation>dBi</translation>
    </message>
    <message>
        <source>dBm</source>
        <translation>dBm</translation>
    </message>
    <message>
        <source>dBc</source>
        <translation>dBc</translation>
    </message>
    <message>
        <source>Pr/sens</source>
        <translation>Пр/чувств.</translation>
    </message>
    <message>
        <source>F(Hz)</source>
        <translation>F(Гц)</translation>
    </message>
    <message>
        <source>RMS</source>
        <translation>СКЗ</translation>
    </message>
    <message>
        <source>A(M/S^2)</source>
        <translation>A(м/с^2)</translation>
    </message>
    <message>
        <source>V(mm/S)</source>
        <translation>V(мм/с)</translation>
    </message>
    <message>
        <source>S(uM)</source>
        <translation>S(мкм)</translation>
    </message>
    <message>
        <source>Frequency (Hz)</source>
        <translation>Частота (Гц)</translation>
    </message>
    <message>
        <source>Frequency (rpm)</source>
        <translation>Частота (об/мин)</translation>
    </message>
    <message>
        <source>Amplitude</source>
        <translation>Амплитуда</translation>
    </message>
    <message>
        <source>Phase</source>
        <translation>Фаза</translation>
    </message>
    <message>
        <source>Plane</source>
        <translation>Плоскость</translation>
    </message>
    <message>
        <source>Point</source>
        <translation>Точка</translation>
    </message>
    <message>
        <source>0_Run|Amp.</source>
        <translation>Пуск 0|Амп.</translation>
    </message>
    <message>
        <source>0_Run|Deg</source>
        <translation>Пуск 0|Град</translation>
    </message>
    <message>
        <source>Trial_Run|Amp.</source>
        <translation>Пробный пуск|Амп.</translation>
    </message>
    <message>
        <source>Trial_Run|Deg</source>
        <translation>Пробный пуск|Град</translation>
    </message>
    <message>
        <source>Initial Wght Info|Wght</source>
        <translation>Пробные грузы|Масса</translation>
    </message>
    <message>
        <source>Initial Wght Info|Deg</source>
        <translation>Пробные грузы|Град</translation>
    </message>
    <message>
        <source>Compens. Value|Amp.</source>
        <translation>Компенсация|Амп.</translation>
    </message>
    <message>
        <source>Compens. Value|Deg</source>
        <translation>Компенсация|Град</translation>
    </message>
    <message>
        <source>Influence Coefficients|Amp.</source>
        <translation>Коэффициенты влияния|Амп.</translation>
    </message>
    <message>
        <source>Influence Coefficients|Deg</source>
        <translation>Коэффициенты влияния|Град</translation>
    </message>
    <message>
        <source>Theoretical residue imbalance|Amp.</source>
        <translation>Теоретический остаточный дисбаланс|Амп.</translation>
    </message>
    <message>
        <source>Theoretical residue imbalance|Deg</source>
        <translation>Теоретический остаточный дисбаланс|Град</translation>
    </message>
    <message>
        <source>Correction Wghts Info|Wght</source>
        <translation>Корректирующие грузы|Масса</translation>
    </message>
    <message>
        <source>Correction Wghts Info|Deg</source>
        <translation>Корректирующие грузы|Град</translation>
    </message>
    <message>
        <source>Run_Final|Amp.</source>
        <translation>Контрольный пуск|Амп.</translation>
    </message>
    <message>
        <source>Run_Final|Deg</source>
        <translation>Контрольный пуск|Град</translation>
    </message>
    <message>
        <source>Frequency|rotation</source>
        <translation>Частота|вращения</translation>
    </message>
    <message>
        <source>Frequency|carrier</source>
        <translation>Частота|несущая</translation>
    </message>
    <message>
        <source>Parameter</source>
        <translation>Параметр</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Значение</translation>
    </message>
    <message>
        <source>Unit</source>
        <translation>Ед. изм.</translation>
    </message>
    <message>
        <source>Num</source>
        <translation>№</translation>
    </message>
    <message>
        <source>Fixed ref.</source>
        <translation>Опорн. точка</translation>
    </message>
    <message>
        <source>Dist</source>
        <translation>Расст.</translation>
    </message>
    <message>
        <source>Ver</source>
        <translation>Верт.</translation>
    </message>
    <message>
        <source>Hor</source>
        <translation>Гор.</translation>
    </message>
    <message>
        <source>t °C</source>
        <translation>t °C</translation>
    </message>
    <message>
        <source>t °F</source>
        <translation>t °F</translation>
    </message>
    <message>
        <source>Threshold|Scoring</source>
        <translation>Порог|Задира</translation>
    </message>
    <message>
        <source>Threshold|Wear-out</source>
        <translation>Порог|Износа</translation>
    </message>
    <message>
        <source>Threshold|Wear-out indic.</source>
        <translation>Порог|Индик.изн.</translation>
    </message>
    <message>
        <source>Threshold|Grip</source>
        <translation>Порог|Схватывания</translation>
    </message>
    <message>
        <source>Threshold|Grip indic.</source>
        <translation>Порог|Индик. схв</translation>
    </message>
    <message>
        <source>Result|Scoring</source>
        <translation>Результат|Задир-эксцесс</translation>
    </message>
    <message>
        <source>Result|Wear-out</source>
        <translation>Результат|Износ</translation>
    </message>
    <message>
        <source>Result|Grip</source>
        <translation>Результат|Схватывание</translation>
    </message>
</context>
<context>
    <name>GridDataCoefficientsP</name>
    <message>
        <source>Influence Coefficients|Amp.</source>
        <translation>Влияние плоскостей|Амп.</translation>
    </message>
    <message>
        <source>Influence Coefficients|Deg</source>
        <translation>Влияние плоскостей|Град</translation>
    </message>
</context>
<context>
    <name>InputBox</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>InstrumentFileSet</name>
    <message>
        <source>%1: not a route file</source>
        <translation>%1: не файл маршрутов</translation>
    </message>
    <message>
        <source>%1: cannot be read: %2</source>
        <translation>%1: не удаётся прочитать: %2</translation>
    </message>
    <message>
        <source>%1: the file is empty</source>
        <translation>%1: файл пуст</translation>
    </message>
</context>
<context>
    <name>InstrumentImport</name>
    <message>
        <source>Measurement %1 of point "%2" in route "%3" has an invalid date (%4.%5.%6 %7:%8:%9) and was not placed.</source>
        <translation>Замер %1 точки "%2" маршрута "%3" имеет неверную дату (%4.%5.%6 %7:%8:%9) и не помещён.</translation>
    </message>
    <message>
        <source>import</source>
        <translation>импорт</translation>
    </message>
</context>
<context>
    <name>InstrumentPlacer::Run</name>
    <message>
        <source>import</source>
        <translation>импорт</translation>
    </message>
    <message>
        <source>Choose action</source>
        <translation>Выберите действие</translation>
    </message>
    <message>
        <source>In point %1 the measurement %2 is already exists.<byte value="xd" />
What you want to do?</source>
        <translation>В точке %1 уже есть измерение %2.<byte value="xd" />
Что сделать?</translation>
    </message>
</context>
<context>
    <name>LevelFilterPage</name>
    <message>
        <source>Common</source>
        <translation>Общие</translation>
    </message>
    <message>
        <source>Active</source>
        <translation>Активный</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Имя</translation>
    </message>
    <message>
        <source>At the begin</source>
        <translation>В начале</translation>
    </message>
    <message>
        <source>In the middle</source>
        <translation>В середине</translation>
    </message>
    <message>
        <source>At the end</source>
        <translation>В конце</translation>
    </message>
    <message>
        <source>Context</source>
        <translation>Текст</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Поиск</translation>
    </message>
    <message>
        <source>Creation date</source>
        <translation>Дата создания</translation>
    </message>
    <message>
        <source>Equal</source>
        <translation>Равно</translation>
    </message>
    <message>
        <source>Greater</source>
        <translation>Больше</translation>
    </message>
    <message>
        <source>Less</source>
        <translation>Меньше</translation>
    </message>
    <message>
        <source>Between []</source>
        <translation>Между []</translation>
    </message>
    <message>
        <source>Between ()</source>
        <translation>Между ()</translation>
    </message>
    <message>
        <source>not</source>
        <translation>не</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Дата</translation>
    </message>
    <message>
        <source>Compare type</source>
        <translation>Сравнение</translation>
    </message>
    <message>
        <source>Deleted</source>
        <translation>Удалённые</translation>
    </message>
    <message>
        <source>Delete flag</source>
        <translation>Признак удаления</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Диапазон</translation>
    </message>
    <message>
        <source>Template</source>
        <translation>Шаблон</translation>
    </message>
    <message>
        <source>Template flag</source>
        <translation>Признак шаблона</translation>
    </message>
    <message>
        <source>Record type</source>
        <translation>Тип записи</translation>
    </message>
    <message>
        <source>Measurement parameters</source>
        <translation>Параметры измерения</translation>
    </message>
    <message>
        <source>Integrator mode</source>
        <translation>Режим интегратора</translation>
    </message>
    <message>
        <source>Measure mode</source>
        <translation>Измеряемая величина</translation>
    </message>
    <message>
        <source>Acceleration</source>
        <translation>Виброускорение</translation>
    </message>
    <message>
        <source>Velocity</source>
        <translation>Виброскорость</translation>
    </message>
    <message>
        <source>Displacement</source>
        <translation>Виброперемещение</translation>
    </message>
    <message>
        <source>Envelope carrier</source>
        <translation>Несущая огибающей</translation>
    </message>
    <message>
        <source>Point count</source>
        <translation>Число точек</translation>
    </message>
    <message>
        <source>Trigger</source>
        <translation>Синхронизация</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Состояние</translation>
    </message>
    <message>
        <source>none</source>
        <translation>нет</translation>
    </message>
    <message>
        <source>green</source>
        <translation>зелёный</translation>
    </message>
    <message>
        <source>yellow</source>
        <translation>жёлтый</translation>
    </message>
    <message>
        <source>red</source>
        <translation>красный</translation>
    </message>
    <message>
        <source>1st level</source>
        <translation>1-й уровень</translation>
    </message>
    <message>
        <source>2nd level</source>
        <translation>2-й уровень</translation>
    </message>
    <message>
        <source>Route</source>
        <translation>Маршрут</translation>
    </message>
    <message>
        <source>Point</source>
        <translation>Точка</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Все</translation>
    </message>
</context>
<context>
    <name>LevelTypeEditor</name>
    <message>
        <source>Defect</source>
        <translation>Дефект</translation>
    </message>
    <message>
        <source>Bearing</source>
        <translation>Подшипник</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Имя</translation>
    </message>
    <message>
        <source>Node name</source>
        <translation>Имя узла</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Линия</translation>
    </message>
    <message>
        <source>Frequency</source>
        <translation>Частота</translation>
    </message>
    <message>
        <source>Harmonic</source>
        <translation>Гармоника</translation>
    </message>
    <message>
        <source>Add line</source>
        <translation>Добавить линию</translation>
    </message>
    <message>
        <source>Delete line</source>
        <translation>Удалить линию</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Справка</translation>
    </message>
    <message>
        <source>Bearing(dBm)</source>
        <translation>Подшипник(dBm)</translation>
    </message>
    <message>
        <source>Lubricant(dBc)</source>
        <translation>Смазка(dBc)</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Threshold 1</source>
        <translation>Порог 1</translation>
    </message>
    <message>
        <source>Threshold 2</source>
        <translation>Порог 2</translation>
    </message>
    <message>
        <source>Threshold 3</source>
        <translation>Порог 3</translation>
    </message>
    <message>
        <source>Below</source>
        <translation>Ниже</translation>
    </message>
    <message>
        <source>&lt; Ampl &lt;</source>
        <translation>&lt; Ампл &lt;</translation>
    </message>
    <message>
        <source>Above</source>
        <translation>Выше</translation>
    </message>
    <message>
        <source>Below threshold 1</source>
        <translation>Ниже порога 1</translation>
    </message>
    <message>
        <source>Thresholds 1 to 2</source>
        <translation>Между порогами 1 и 2</translation>
    </message>
    <message>
        <source>Thresholds 2 to 3</source>
        <translation>Между порогами 2 и 3</translation>
    </message>
    <message>
        <source>Above threshold 3</source>
        <translation>Выше порога 3</translation>
    </message>
    <message>
        <source>Enter a name.</source>
        <translation>Введите имя.</translation>
    </message>
    <message>
        <source>Line %1: the harmonic count must be a whole number from 0 to 65535.</source>
        <translation>Строка %1: число гармоник должно быть целым от 0 до 65535.</translation>
    </message>
    <message>
        <source>Line %1 "%2": the formula "%3" cannot be evaluated: %4</source>
        <translation>Строка %1 "%2": формулу "%3" нельзя вычислить: %4</translation>
    </message>
</context>
<context>
    <name>LevelTypeList</name>
    <message>
        <source>Defects</source>
        <translation>Дефекты</translation>
    </message>
    <message>
        <source>Bearing</source>
        <translation>Подшипник</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Имя</translation>
    </message>
    <message>
        <source>Threshold 1</source>
        <translation>Порог 1</translation>
    </message>
    <message>
        <source>Threshold 2</source>
        <translation>Порог 2</translation>
    </message>
    <message>
        <source>Threshold 3</source>
        <translation>Порог 3</translation>
    </message>
    <message>
        <source>Insert</source>
        <translation>Вставить</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Изменить</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>"%1" comes with the database and cannot be deleted.</source>
        <translation>"%1" входит в состав базы и не может быть удалён.</translation>
    </message>
    <message>
        <source>Delete "%1"?</source>
        <translation>Удалить "%1"?</translation>
    </message>
</context>
<context>
    <name>LevelTypes</name>
    <message>
        <source>The table of defect and bearing types is not open.</source>
        <translation>Таблица типов дефектов и подшипников не открыта.</translation>
    </message>
    <message>
        <source>The bearing types that come with the database (numbers 0 to 11) cannot be deleted.</source>
        <translation>Типы подшипников, входящие в состав базы (номера 0-11), удалять нельзя.</translation>
    </message>
</context>
<context>
    <name>LinearMaskCsv</name>
    <message>
        <source>The file is empty: the first line must name the columns.</source>
        <translation>Файл пуст: первая строка должна называть столбцы.</translation>
    </message>
    <message>
        <source>The first line names no "designation" column.</source>
        <translation>В первой строке нет столбца "designation".</translation>
    </message>
    <message>
        <source>The columns of the geometry (missing: %1) or of the defect multiples (missing: %2) are needed.</source>
        <translation>Нужны столбцы геометрии (нет: %1) или кратностей дефектных частот (нет: %2).</translation>
    </message>
    <message>
        <source>%1 fields where the first line names %2.</source>
        <translation>%1 полей, а в первой строке названо %2.</translation>
    </message>
    <message>
        <source>The designation is empty.</source>
        <translation>Обозначение не задано.</translation>
    </message>
    <message>
        <source>The designation with its maker is longer than %1 characters.</source>
        <translation>Обозначение с изготовителем длиннее %1 символов.</translation>
    </message>
    <message>
        <source>The same bearing as on line %1.</source>
        <translation>Тот же подшипник, что в строке %1.</translation>
    </message>
    <message>
        <source>Already in the database: the stored bearing is kept.</source>
        <translation>Уже есть в базе: сохранённый подшипник оставлен.</translation>
    </message>
</context>
<context>
    <name>LinearMaskEditor</name>
    <message>
        <source>Edit set of coefficients</source>
        <translation>Редактирование набора коэффициентов</translation>
    </message>
    <message>
        <source>Create set of koefficients</source>
        <translation>Создание набора коэффициентов</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Имя</translation>
    </message>
    <message>
        <source>Number of rolling elements Z</source>
        <translation>Число тел качения Z</translation>
    </message>
    <message>
        <source>Rolling element diameter d, mm</source>
        <translation>Диаметр тела качения d, мм</translation>
    </message>
    <message>
        <source>Inner diameter, mm</source>
        <translation>Внутренний диаметр, мм</translation>
    </message>
    <message>
        <source>Outer diameter, mm</source>
        <translation>Наружный диаметр, мм</translation>
    </message>
    <message>
        <source>Harmonics</source>
        <translation>Гармоники</translation>
    </message>
    <message>
        <source>Active</source>
        <translation>Активный</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Добавить</translation>
    </message>
    <message>
        <source>Add the lines of the bearing geometry</source>
        <translation>Добавить линии по геометрии подшипника</translation>
    </message>
    <message>
        <source>New line</source>
        <translation>Новая линия</translation>
    </message>
    <message>
        <source>Delete line</source>
        <translation>Удалить линию</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>(Noname)</source>
        <translation>(Без имени)</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Да</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>The set of coefficients has no lines. Press "Add" to add the lines of the bearing, or "Cancel" to close without saving.</source>
        <translation>В наборе коэффициентов нет линий. Нажмите «Добавить», чтобы добавить линии подшипника, или «Отмена», чтобы закрыть без сохранения.</translation>
    </message>
    <message>
        <source>Contact angle, degrees</source>
        <translation>Угол контакта, градусы</translation>
    </message>
    <message>
        <source>Pitch (separator) diameter D, mm</source>
        <translation>Диаметр сепаратора D, мм</translation>
    </message>
    <message>
        <source>Coefficient</source>
        <translation>Коэффициент</translation>
    </message>
    <message>
        <source>Z, d and the pitch diameter are needed.</source>
        <translation>Нужны Z, d и диаметр сепаратора.</translation>
    </message>
</context>
<context>
    <name>LinearMaskList</name>
    <message>
        <source>Bearings (linear masks parameters)</source>
        <translation>Подшипники (параметры линейных масок)</translation>
    </message>
    <message>
        <source>Linear masks</source>
        <translation>Линейные маски</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Дата</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Имя</translation>
    </message>
    <message>
        <source>Lines</source>
        <translation>Линии</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Добавить</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Изменить</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Просмотр</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Выбрать</translation>
    </message>
    <message>
        <source>Link selected mask to the point</source>
        <translation>Привязать выбранную маску к точке</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Import...</source>
        <translation>Импорт...</translation>
    </message>
    <message>
        <source>Add the bearings of a maker's table (CSV)</source>
        <translation>Добавить подшипники из таблицы изготовителя (CSV)</translation>
    </message>
    <message>
        <source>Import bearing table</source>
        <translation>Импорт таблицы подшипников</translation>
    </message>
    <message>
        <source>CSV tables (*.csv *.txt);;All files (*)</source>
        <translation>Таблицы CSV (*.csv *.txt);;Все файлы (*)</translation>
    </message>
    <message>
        <source>%1 cannot be read: %2</source>
        <translation>Не удаётся прочитать %1: %2</translation>
    </message>
    <message>
        <source>Line %1, %2: %3</source>
        <translation>Строка %1, %2: %3</translation>
    </message>
    <message>
        <source>... and %1 more.</source>
        <translation>... и ещё %1.</translation>
    </message>
    <message>
        <source>Rows of the table refused: %1.</source>
        <translation>Отклонено строк таблицы: %1.</translation>
    </message>
    <message>
        <source>Nothing is imported.</source>
        <translation>Ничего не импортировано.</translation>
    </message>
    <message>
        <source>Import the other %1 bearings?</source>
        <translation>Импортировать остальные подшипники (%1)?</translation>
    </message>
    <message>
        <source>%1 bearings imported; %2 already in the list are kept as they are.</source>
        <translation>Импортировано подшипников: %1; уже имевшиеся в списке (%2) оставлены без изменений.</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Picture</source>
        <translation>Рисунок</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Данные</translation>
    </message>
    <message>
        <source>Spectrum</source>
        <translation>Спектр</translation>
    </message>
    <message>
        <source>Parameters</source>
        <translation>Параметры</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>Свойства</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>Маска</translation>
    </message>
    <message>
        <source>Attributes</source>
        <translation>Атрибуты</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Печать</translation>
    </message>
    <message>
        <source>Save buffer</source>
        <translation>Сохранить буфер</translation>
    </message>
    <message>
        <source>Load buffer</source>
        <translation>Загрузить буфер</translation>
    </message>
    <message>
        <source>Measurements</source>
        <translation>Измерения</translation>
    </message>
    <message>
        <source>Another measurements</source>
        <translation>Другие измерения</translation>
    </message>
    <message>
        <source>device</source>
        <translation>прибор</translation>
    </message>
    <message>
        <source>file</source>
        <translation>файл</translation>
    </message>
    <message>
        <source>empty</source>
        <translation>пусто</translation>
    </message>
    <message>
        <source>Data in device (%1)</source>
        <translation>Данные в приборе (%1)</translation>
    </message>
    <message>
        <source>(read only)</source>
        <translation>(только чтение)</translation>
    </message>
    <message>
        <source>Exit the program?</source>
        <translation>Выйти из программы?</translation>
    </message>
    <message>
        <source>Some settings was not saved!<byte value="xd" />
Probably, there is no access to setting files.<byte value="xd" />
Try to reside it is accessible folders.</source>
        <translation>Некоторые настройки не сохранены!<byte value="xd" />
Вероятно, нет доступа к файлам настроек.<byte value="xd" />
Разместите их в доступных папках.</translation>
    </message>
    <message>
        <source>Backuping...</source>
        <translation>Резервное копирование...</translation>
    </message>
    <message>
        <source>Choosen folder does not exists! (%1)</source>
        <translation>Выбранная папка не существует! (%1)</translation>
    </message>
    <message>
        <source>Additional data and data folders must differ!</source>
        <translation>Папки основных и дополнительных данных должны различаться!</translation>
    </message>
    <message>
        <source>Opening database ...</source>
        <translation>Открытие базы данных ...</translation>
    </message>
    <message>
        <source>Opening additional database ...</source>
        <translation>Открытие дополнительной базы данных ...</translation>
    </message>
    <message>
        <source>Error encountered while opening database!</source>
        <translation>Ошибка при открытии базы данных!</translation>
    </message>
    <message>
        <source>Error encountered while opening additional database!</source>
        <translation>Ошибка при открытии дополнительной базы данных!</translation>
    </message>
    <message>
        <source>Loading data ...</source>
        <translation>Загрузка данных ...</translation>
    </message>
    <message>
        <source>Loading additional data ...</source>
        <translation>Загрузка дополнительных данных ...</translation>
    </message>
    <message>
        <source>Nodes selected:</source>
        <translation>Отмечено узлов:</translation>
    </message>
    <message>
        <source>of the first level</source>
        <translation>первого уровня</translation>
    </message>
    <message>
        <source>of the second level</source>
        <translation>второго уровня</translation>
    </message>
    <message>
        <source>path</source>
        <translation>маршрута</translation>
    </message>
    <message>
        <source>point</source>
        <translation>точки</translation>
    </message>
    <message>
        <source>Enter the name of the %1</source>
        <translation>Введите имя %1</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Имя:</translation>
    </message>
    <message>
        <source>template</source>
        <translation>шаблона</translation>
    </message>
    <message>
        <source>Establishing connection...</source>
        <translation>Установка соединения...</translation>
    </message>
    <message>
        <source>Data transferring was cancelled by user</source>
        <translation>Передача данных прервана пользователем</translation>
    </message>
    <message>
        <source>Data recieve error: [%1]</source>
        <translation>Ошибка приема данных: [%1]</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Все файлы (*)</translation>
    </message>
    <message>
        <source>Is this data buffer saved from device wich software date later then 01/01/2008?</source>
        <translation>Этот буфер данных сохранен из прибора с программным обеспечением после 01/01/2008?</translation>
    </message>
    <message>
        <source>No data</source>
        <translation>Нет данных</translation>
    </message>
    <message>
        <source>Data transferring successfully comleted. Found </source>
        <translation>Передача данных успешно завершена. Найдены </translation>
    </message>
    <message>
        <source>Select workshop and push "Place data" button</source>
        <translation>Выберите цех и нажмите кнопку "Поместить данные"</translation>
    </message>
    <message>
        <source>Scanning directories</source>
        <translation>Просмотр папок</translation>
    </message>
    <message>
        <source>Data loading</source>
        <translation>Загрузка данных</translation>
    </message>
    <message>
        <source>(empty)</source>
        <translation>(пусто)</translation>
    </message>
    <message>
        <source>The reference page is missing: %1</source>
        <translation>Справочная страница не найдена: %1</translation>
    </message>
    <message>
        <source>No program to show %1 was found.</source>
        <translation>Не найдена программа для просмотра %1.</translation>
    </message>
    <message>
        <source>The line names of every linear mask with ten lines will be rewritten in the current language. Continue?</source>
        <translation>Названия линий всех линейных масок из десяти линий будут переписаны на текущем языке. Продолжить?</translation>
    </message>
    <message>
        <source>Processing of Linear masks reference is finished.</source>
        <translation>Обработка справочника линейных масок завершена.</translation>
    </message>
    <message>
        <source>Error of the file opening with descriptions of filters! (%1)</source>
        <translation>Ошибка открытия файла с описаниями фильтров! (%1)</translation>
    </message>
    <message>
        <source>A filter restricts this tree</source>
        <translation>Дерево ограничено фильтром</translation>
    </message>
    <message>
        <source>No filter restricts this tree</source>
        <translation>Дерево не ограничено фильтрами</translation>
    </message>
    <message>
        <source>The filters could not be saved to %1: %2</source>
        <translation>Фильтры не удалось сохранить в %1: %2</translation>
    </message>
    <message>
        <source>Freeing deleted records...</source>
        <translation>Освобождение удалённых записей...</translation>
    </message>
    <message>
        <source>Insert picture</source>
        <translation>Вставить рисунок</translation>
    </message>
    <message>
        <source>Delete picture</source>
        <translation>Удалить рисунок</translation>
    </message>
    <message>
        <source>Show picture</source>
        <translation>Показать рисунок</translation>
    </message>
    <message>
        <source>The picture could not be linked to %1: %2</source>
        <translation>Не удалось привязать рисунок к %1: %2</translation>
    </message>
    <message>
        <source>Delete picture?</source>
        <translation>Удалить рисунок?</translation>
    </message>
    <message>
        <source>The picture of %1 could not be removed: %2</source>
        <translation>Не удалось удалить рисунок узла %1: %2</translation>
    </message>
    <message>
        <source>&amp;List</source>
        <translation>С&amp;писок</translation>
    </message>
    <message>
        <source>&amp;Data</source>
        <translation>&amp;Данные</translation>
    </message>
    <message>
        <source>&amp;Reports</source>
        <translation>От&amp;чёты</translation>
    </message>
    <message>
        <source>&amp;Picture</source>
        <translation>&amp;Рисунок</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>В&amp;ид</translation>
    </message>
    <message>
        <source>&amp;Service</source>
        <translation>С&amp;ервис</translation>
    </message>
    <message>
        <source>&amp;Language</source>
        <translation>&amp;Язык</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>&amp;Инструменты</translation>
    </message>
    <message>
        <source>&amp;Remove deleted</source>
        <translation>&amp;Удалить помеченные</translation>
    </message>
    <message>
        <source>&amp;Special processing...</source>
        <translation>&amp;Специальная обработка...</translation>
    </message>
    <message>
        <source>Select &amp;DB...</source>
        <translation>&amp;Выбрать БД...</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Справка</translation>
    </message>
    <message>
        <source>A&amp;dd</source>
        <translation>&amp;Добавить</translation>
    </message>
    <message>
        <source>Add te&amp;mplate</source>
        <translation>Добавить &amp;шаблон</translation>
    </message>
    <message>
        <source>&amp;Rename</source>
        <translation>Пе&amp;реименовать</translation>
    </message>
    <message>
        <source>Dele&amp;te</source>
        <translation>&amp;Удалить</translation>
    </message>
    <message>
        <source>Re&amp;store</source>
        <translation>В&amp;осстановить</translation>
    </message>
    <message>
        <source>Pr&amp;int tree</source>
        <translation>&amp;Печать дерева</translation>
    </message>
    <message>
        <source>&amp;Cut</source>
        <translation>В&amp;ырезать</translation>
    </message>
    <message>
        <source>Cop&amp;y</source>
        <translation>&amp;Копировать</translation>
    </message>
    <message>
        <source>P&amp;aste</source>
        <translation>Встав&amp;ить</translation>
    </message>
    <message>
        <source>Select/&amp;Unselect</source>
        <translation>О&amp;тметить/Снять отметку</translation>
    </message>
    <message>
        <source>U&amp;nselect all</source>
        <translation>Снять &amp;все отметки</translation>
    </message>
    <message>
        <source>E&amp;xpand</source>
        <translation>Ра&amp;звернуть</translation>
    </message>
    <message>
        <source>Co&amp;llapse</source>
        <translation>Свер&amp;нуть</translation>
    </message>
    <message>
        <source>&amp;Expand all</source>
        <translation>Р&amp;азвернуть все</translation>
    </message>
    <message>
        <source>C&amp;ollapse all</source>
        <translation>Св&amp;ернуть все</translation>
    </message>
    <message>
        <source>Place data &amp;here</source>
        <translation>По&amp;местить данные сюда</translation>
    </message>
    <message>
        <source>&amp;Properties</source>
        <translation>&amp;Свойства</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>От&amp;крыть</translation>
    </message>
    <message>
        <source>Refresh d&amp;ata</source>
        <translation>Обновить д&amp;анные</translation>
    </message>
    <message>
        <source>&amp;Filter...</source>
        <translation>&amp;Фильтр...</translation>
    </message>
    <message>
        <source>Read data &amp;from device</source>
        <translation>&amp;Считать данные из прибора</translation>
    </message>
    <message>
        <source>Re&amp;ad routes from device</source>
        <translation>Считать &amp;маршруты из прибора</translation>
    </message>
    <message>
        <source>&amp;Write data to device</source>
        <translation>Записать &amp;данные в прибор</translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation>П&amp;ечать</translation>
    </message>
    <message>
        <source>Sh&amp;ow spectrum</source>
        <translation>&amp;Показать спектр</translation>
    </message>
    <message>
        <source>&amp;Show data</source>
        <translation>П&amp;оказать данные</translation>
    </message>
    <message>
        <source>Open &amp;graph</source>
        <translation>Открыть &amp;график</translation>
    </message>
    <message>
        <source>Linear &amp;masks</source>
        <translation>&amp;Линейные маски</translation>
    </message>
    <message>
        <source>&amp;Defects</source>
        <translation>Де&amp;фекты</translation>
    </message>
    <message>
        <source>Bearing &amp;types</source>
        <translation>Т&amp;ипы подшипников</translation>
    </message>
    <message>
        <source>Save &amp;buffer</source>
        <translation>Сохранить &amp;буфер</translation>
    </message>
    <message>
        <source>&amp;Load buffer</source>
        <translation>&amp;Загрузить буфер</translation>
    </message>
    <message>
        <source>S&amp;how trend</source>
        <translation>Показать &amp;тренд</translation>
    </message>
    <message>
        <source>&amp;Export measurements to Microsoft Excel</source>
        <translation>&amp;Экспорт измерений в Microsoft Excel</translation>
    </message>
    <message>
        <source>Print &amp;general vibration level</source>
        <translation>Печать &amp;общего уровня вибрации</translation>
    </message>
    <message>
        <source>Print &amp;data</source>
        <translation>Печать &amp;данных</translation>
    </message>
    <message>
        <source>Print &amp;FFT spectrum characteristic frequencies</source>
        <translation>Печать &amp;характерных частот спектра БПФ</translation>
    </message>
    <message>
        <source>&amp;Print FFT spectrum characteristic frequencies (short)</source>
        <translation>&amp;Печать характерных частот спектра БПФ (кратко)</translation>
    </message>
    <message>
        <source>Summary &amp;report</source>
        <translation>&amp;Сводный отчет</translation>
    </message>
    <message>
        <source>&amp;Spectrum catalogue</source>
        <translation>&amp;Каталог спектров</translation>
    </message>
    <message>
        <source>&amp;Insert</source>
        <translation>&amp;Вставить</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Удалить</translation>
    </message>
    <message>
        <source>Vie&amp;w</source>
        <translation>&amp;Просмотр</translation>
    </message>
    <message>
        <source>&amp;Open ...</source>
        <translation>&amp;Открыть ...</translation>
    </message>
    <message>
        <source>&amp;Picture manager...</source>
        <translation>&amp;Менеджер рисунков...</translation>
    </message>
    <message>
        <source>R&amp;ussian</source>
        <translation>&amp;Русский</translation>
    </message>
    <message>
        <source>&amp;English</source>
        <translation>&amp;English</translation>
    </message>
    <message>
        <source>&amp;Reload</source>
        <translation>&amp;Перезагрузить</translation>
    </message>
    <message>
        <source>&amp;Printer setup...</source>
        <translation>Настройка &amp;принтера...</translation>
    </message>
    <message>
        <source>&amp;Backup/Restore</source>
        <translation>&amp;Резервное копирование/восстановление</translation>
    </message>
    <message>
        <source>&amp;Pack DB</source>
        <translation>Упаковать &amp;БД</translation>
    </message>
    <message>
        <source>Remove &amp;deleted in whole database</source>
        <translation>Удалить &amp;помеченные во всей базе</translation>
    </message>
    <message>
        <source>&amp;Remove deleted in selected nodes</source>
        <translation>&amp;Удалить помеченные в отмеченных узлах</translation>
    </message>
    <message>
        <source>&amp;Processing of Linear masks reference</source>
        <translation>&amp;Обработка справочника линейных масок</translation>
    </message>
    <message>
        <source>&amp;Setup...</source>
        <translation>&amp;Настройка...</translation>
    </message>
    <message>
        <source>&amp;Reference</source>
        <translation>С&amp;правка</translation>
    </message>
    <message>
        <source>&amp;Contents</source>
        <translation>&amp;Содержание</translation>
    </message>
    <message>
        <source>&amp;Help on this window</source>
        <translation>Справка по &amp;этому окну</translation>
    </message>
    <message>
        <source>&amp;ZMR on web</source>
        <translation>&amp;ZMR в интернете</translation>
    </message>
    <message>
        <source>&amp;Information</source>
        <translation>&amp;Информация</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>&amp;О программе...</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>Вы&amp;ход</translation>
    </message>
    <message>
        <source>Show/Hide &amp;list panel</source>
        <translation>П&amp;оказать/скрыть панель списка</translation>
    </message>
    <message>
        <source>Show/&amp;Hide data panel</source>
        <translation>Показать/&amp;скрыть панель данных</translation>
    </message>
    <message>
        <source>&amp;Trees side by side</source>
        <translation>Деревья &amp;рядом</translation>
    </message>
    <message>
        <source>&amp;Device tree</source>
        <translation>Д&amp;ерево прибора</translation>
    </message>
    <message>
        <source>&amp;Show/Hide additional panel</source>
        <translation>&amp;Показать/скрыть дополнительную панель</translation>
    </message>
    <message>
        <source>&amp;Other</source>
        <translation>&amp;Другой</translation>
    </message>
    <message>
        <source>P&amp;icture</source>
        <translation>Р&amp;исунок</translation>
    </message>
    <message>
        <source>| Command | Key |</source>
        <translation>| Команда | Клавиша |</translation>
    </message>
    <message>
        <source>Alar&amp;ms...</source>
        <translation>&amp;Тревоги...</translation>
    </message>
    <message>
        <source>Place here</source>
        <translation>Поместить сюда</translation>
    </message>
    <message>
        <source>Read data</source>
        <translation>Считать данные</translation>
    </message>
    <message>
        <source>Read routes</source>
        <translation>Считать маршруты</translation>
    </message>
    <message>
        <source>Write data</source>
        <translation>Записать данные</translation>
    </message>
    <message>
        <source>Excel</source>
        <translation>Excel</translation>
    </message>
    <message>
        <source>List panel</source>
        <translation>Панель списка</translation>
    </message>
    <message>
        <source>Data panel</source>
        <translation>Панель данных</translation>
    </message>
    <message>
        <source>Additional panel</source>
        <translation>Доп. панель</translation>
    </message>
    <message>
        <source>The alarm states could not be updated to the new severity limits: %1</source>
        <translation>Не удалось обновить состояния тревоги по новым границам зон: %1</translation>
    </message>
    <message>
        <source>Node resource</source>
        <translation>Ресурс узла</translation>
    </message>
    <message>
        <source>Selected node moved or deleted by another user.</source>
        <translation>Выбранный узел перемещён или удалён другим пользователем.</translation>
    </message>
    <message>
        <source>The tree could not be read again: %1</source>
        <translation>Не удалось прочитать дерево заново: %1</translation>
    </message>
    <message>
        <source>Tree updated after another user's change.</source>
        <translation>Дерево обновлено: его изменил другой пользователь.</translation>
    </message>
</context>
<context>
    <name>ManualWindow</name>
    <message>
        <source>Manual</source>
        <translation>Руководство</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Поиск</translation>
    </message>
    <message>
        <source>Nothing found</source>
        <translation>Ничего не найдено</translation>
    </message>
</context>
<context>
    <name>MaskChooser</name>
    <message>
        <source>Mask select</source>
        <translation>Выбор маски</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Дата</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Имя</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Тип</translation>
    </message>
    <message>
        <source>Subtype</source>
        <translation>Подтип</translation>
    </message>
    <message>
        <source>Min frequency</source>
        <translation>Мин. частота</translation>
    </message>
    <message>
        <source>Max frequency</source>
        <translation>Макс. частота</translation>
    </message>
    <message>
        <source>Lines</source>
        <translation>Линии</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Просмотр</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Выбрать</translation>
    </message>
    <message>
        <source>Link selected mask to the point</source>
        <translation>Привязать выбранную маску к точке</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Exit without changes</source>
        <translation>Выйти без изменений</translation>
    </message>
</context>
<context>
    <name>MaskListTable</name>
    <message>
        <source>Delete mask "%1" ?</source>
        <translation>Удалить маску "%1" ?</translation>
    </message>
</context>
<context>
    <name>MaskStore</name>
    <message>
        <source>A linear mask needs at least one line.</source>
        <translation>Линейной маске нужна хотя бы одна линия.</translation>
    </message>
    <message>
        <source>The linear mask no longer exists.</source>
        <translation>Линейной маски больше нет.</translation>
    </message>
</context>
<context>
    <name>MasksTab</name>
    <message>
        <source>Mask attached to point</source>
        <translation>Маски, привязанные к точке</translation>
    </message>
    <message>
        <source>Lines</source>
        <translation>Линии</translation>
    </message>
    <message>
        <source>Defects</source>
        <translation>Дефекты</translation>
    </message>
    <message>
        <source>Show mask</source>
        <translation>Показать маску</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Имя</translation>
    </message>
    <message>
        <source>Rename Mask</source>
        <translation>Переименовать маску</translation>
    </message>
    <message>
        <source>Detach</source>
        <translation>Отвязать</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Rename mask</source>
        <translation>Переименование маски</translation>
    </message>
    <message>
        <source>Enter new name:</source>
        <translation>Введите новое имя:</translation>
    </message>
    <message>
        <source>Linear</source>
        <translation>Линейное</translation>
    </message>
    <message>
        <source>(masks not defined)</source>
        <translation>(маски не заданы)</translation>
    </message>
    <message>
        <source>1/3 octave filter</source>
        <translation>1/3-октавный фильтр</translation>
    </message>
    <message>
        <source>DFT spectrum</source>
        <translation>ДПФ спектр</translation>
    </message>
    <message>
        <source>%1, parameter %2, %3 lines, %4 ... %5 Hz</source>
        <translation>%1, параметр %2, %3 линий, %4 ... %5 Гц</translation>
    </message>
    <message>
        <source>Unlink mask "%1" from the point?</source>
        <translation>Отвязать маску "%1" от точки?</translation>
    </message>
</context>
<context>
    <name>Measurement</name>
    <message>
        <source>The stored values are shorter than the header announces.</source>
        <translation>Сохраненных значений меньше, чем указано в заголовке.</translation>
    </message>
    <message>
        <source>The sampling period is 0.</source>
        <translation>Период дискретизации равен 0.</translation>
    </message>
    <message>
        <source>The sensor sensitivity is 0; values are shown as 0.</source>
        <translation>Чувствительность датчика равна 0; значения показаны как 0.</translation>
    </message>
    <message>
        <source>The amplifier gain or a calibration factor is 0; values are shown as 0.</source>
        <translation>Коэффициент усиления или калибровочный коэффициент равен 0; значения показаны как 0.</translation>
    </message>
    <message>
        <source>The measurement type is unknown.</source>
        <translation>Неизвестный тип измерения.</translation>
    </message>
    <message>
        <source>The balancing counts point beyond the stored values.</source>
        <translation>Число точек или плоскостей балансировки превышает сохраненные данные.</translation>
    </message>
    <message>
        <source>The alignment image is shorter than its program needs.</source>
        <translation>Данные центровки короче, чем требуется для программы.</translation>
    </message>
    <message>
        <source>The line count code is not valid.</source>
        <translation>Недопустимый код числа линий.</translation>
    </message>
    <message>
        <source>The maximum frequency is unknown.</source>
        <translation>Верхняя частота неизвестна.</translation>
    </message>
    <message>
        <source>Frequency resolution too low for 1/3 octave analysis. 3200 lines / 1000Hz are recommended</source>
        <translation>Слишком низкое частотное разрешение для 1/3-октавного анализа. Рекомендуется 3200 линий / 1000 Гц</translation>
    </message>
</context>
<context>
    <name>MeasurementShow</name>
    <message>
        <source>Values</source>
        <translation>Значения</translation>
    </message>
    <message>
        <source>Summary</source>
        <translation>Итоги</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>Свойства</translation>
    </message>
</context>
<context>
    <name>MemoDialog</name>
    <message>
        <source>Changing a memo</source>
        <translation>Изменение примечания</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>MemoryImageBuilder</name>
    <message>
        <source>Too many selected nodes - more than %1.<byte value="xd" />
Uploading into device is not available!</source>
        <translation>Выбрано слишком много узлов - более %1.<byte value="xd" />
Запись в прибор невозможна!</translation>
    </message>
</context>
<context>
    <name>MiddleLineDialog</name>
    <message>
        <source>Middle line</source>
        <translation>Средняя линия</translation>
    </message>
    <message>
        <source>Filter parameter</source>
        <translation>Параметр фильтра</translation>
    </message>
    <message>
        <source>Filter number to apply</source>
        <translation>Число применений фильтра</translation>
    </message>
    <message>
        <source>Middle line left skew (filter delay compensation)</source>
        <translation>Сдвиг средней линии влево (компенсация задержки фильтра)</translation>
    </message>
    <message>
        <source>Vertical squeezing coefficient</source>
        <translation>Коэффициент сжатия по вертикали</translation>
    </message>
    <message>
        <source>K1</source>
        <translation>K1</translation>
    </message>
    <message>
        <source>K2</source>
        <translation>K2</translation>
    </message>
    <message>
        <source>Quantity</source>
        <translation>Количество</translation>
    </message>
    <message>
        <source>Skew</source>
        <translation>Сдвиг</translation>
    </message>
    <message>
        <source>Squeeze</source>
        <translation>Сжатие</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Создать</translation>
    </message>
    <message>
        <source>K1, K2 and Squeeze must be numbers.</source>
        <translation>K1, K2 и Сжатие должны быть числами.</translation>
    </message>
    <message>
        <source>The skew cannot be negative: it shifts the middle line towards the lower lines only. Enter 0 or more.</source>
        <translation>Сдвиг не может быть отрицательным: он смещает среднюю линию только к нижним линиям. Введите 0 или больше.</translation>
    </message>
</context>
<context>
    <name>MultiChoiceDialog</name>
    <message>
        <source>Item select</source>
        <translation>Выбор элементов</translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>Выбрать все</translation>
    </message>
    <message>
        <source>Unselect all</source>
        <translation>Снять все отметки</translation>
    </message>
    <message>
        <source>Invert selection</source>
        <translation>Инвертировать выбор</translation>
    </message>
    <message>
        <source>Choose</source>
        <translation>Выбрать</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
</context>
<context>
    <name>NameDialog</name>
    <message>
        <source>Enter name</source>
        <translation>Введите имя</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>This name alredy exists. Duplicate names on same level not allowed.</source>
        <translation>Такое имя уже существует. Одинаковые имена на одном уровне не допускаются.</translation>
    </message>
</context>
<context>
    <name>NodePicturePage</name>
    <message>
        <source>Picture notation</source>
        <translation>Примечание к рисунку</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>Рисунок</translation>
    </message>
    <message>
        <source>The picture notation could not be stored: %1</source>
        <translation>Не удалось сохранить примечание к рисунку: %1</translation>
    </message>
</context>
<context>
    <name>NodeProperties</name>
    <message>
        <source>Parameter</source>
        <translation>Параметр</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Значение</translation>
    </message>
    <message>
        <source>No data</source>
        <translation>Нет данных</translation>
    </message>
    <message>
        <source>Node not open</source>
        <translation>Узел не открыт</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Имя</translation>
    </message>
    <message>
        <source>Template</source>
        <translation>Шаблон</translation>
    </message>
    <message>
        <source>Units</source>
        <translation>Единицы</translation>
    </message>
    <message>
        <source>Start delay</source>
        <translation>Задержка запуска</translation>
    </message>
    <message>
        <source>ms</source>
        <translation>мс</translation>
    </message>
    <message>
        <source>Sensor sensitivity</source>
        <translation>Чувствительность датчика</translation>
    </message>
    <message>
        <source>Initial frequency</source>
        <translation>Начальная частота</translation>
    </message>
    <message>
        <source>Finite frequency</source>
        <translation>Конечная частота</translation>
    </message>
    <message>
        <source>Point count</source>
        <translation>Число точек</translation>
    </message>
    <message>
        <source>Step length</source>
        <translation>Шаг</translation>
    </message>
    <message>
        <source>Impulses of tachosensor/rot.</source>
        <translation>Импульсов таходатчика/об.</translation>
    </message>
    <message>
        <source>Harmonic number</source>
        <translation>Номер гармоники</translation>
    </message>
    <message>
        <source>Meas. mode 1</source>
        <translation>Режим измерения 1</translation>
    </message>
    <message>
        <source>Meas. mode 2</source>
        <translation>Режим измерения 2</translation>
    </message>
    <message>
        <source>Amplifier mode</source>
        <translation>Режим усилителя</translation>
    </message>
    <message>
        <source>Envelope carrier</source>
        <translation>Несущая огибающей</translation>
    </message>
    <message>
        <source>Averages</source>
        <translation>Усреднения</translation>
    </message>
    <message>
        <source>Averaging</source>
        <translation>Усреднение</translation>
    </message>
    <message>
        <source>Averaging type</source>
        <translation>Тип усреднения</translation>
    </message>
    <message>
        <source>Amplifier</source>
        <translation>Усилитель</translation>
    </message>
    <message>
        <source>Amplifier coeff.</source>
        <translation>Коэф. усиления</translation>
    </message>
    <message>
        <source>Start mode</source>
        <translation>Режим запуска</translation>
    </message>
    <message>
        <source>Trigger</source>
        <translation>Синхронизация</translation>
    </message>
    <message>
        <source>Trigger threshold</source>
        <translation>Порог синхронизации</translation>
    </message>
    <message>
        <source>Window type</source>
        <translation>Тип окна</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Диапазон</translation>
    </message>
    <message>
        <source>Lines FFT</source>
        <translation>Линий БПФ</translation>
    </message>
    <message>
        <source>Overall level</source>
        <translation>Общий уровень</translation>
    </message>
    <message>
        <source>Envelope mask [%s]</source>
        <translation>Маска огибающей [%s]</translation>
    </message>
    <message>
        <source>Linear mask</source>
        <translation>Линейная маска</translation>
    </message>
    <message>
        <source>Sampling period</source>
        <translation>Период дискретизации</translation>
    </message>
    <message>
        <source>mcs</source>
        <translation>мкс</translation>
    </message>
    <message>
        <source>Sampling length</source>
        <translation>Длина выборки</translation>
    </message>
    <message>
        <source>Min Ampl</source>
        <translation>Мин. ампл.</translation>
    </message>
    <message>
        <source>Max Ampl</source>
        <translation>Макс. ампл.</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Размах</translation>
    </message>
    <message>
        <source>Tracking analysis</source>
        <translation>Следящий анализ</translation>
    </message>
    <message>
        <source>Phase</source>
        <translation>Фаза</translation>
    </message>
    <message>
        <source>Synchro*K</source>
        <translation>Синхро*K</translation>
    </message>
    <message>
        <source>Planes quantity</source>
        <translation>Число плоскостей</translation>
    </message>
    <message>
        <source>Unknown coeffs</source>
        <translation>Неизв. коэффициенты</translation>
    </message>
    <message>
        <source>Optimizations</source>
        <translation>Оптимизации</translation>
    </message>
    <message>
        <source>Tachosensor angle</source>
        <translation>Угол таходатчика</translation>
    </message>
    <message>
        <source>Roration frequency</source>
        <translation>Частота вращения</translation>
    </message>
    <message>
        <source>Program</source>
        <translation>Программа</translation>
    </message>
    <message>
        <source>Measure date</source>
        <translation>Дата измерения</translation>
    </message>
    <message>
        <source>Severity zone</source>
        <translation>Зона вибрации</translation>
    </message>
</context>
<context>
    <name>NodePropertiesFrame</name>
    <message>
        <source>Parameter</source>
        <translation>Параметр</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Значение</translation>
    </message>
    <message>
        <source>Machine &amp;class</source>
        <translation>&amp;Класс машины</translation>
    </message>
    <message>
        <source>The vibration severity class of the machines below this node</source>
        <translation>Класс интенсивности вибрации машин этого узла</translation>
    </message>
    <message>
        <source>not set (%1 from above)</source>
        <translation>не задан (%1 сверху)</translation>
    </message>
    <message>
        <source>not set</source>
        <translation>не задан</translation>
    </message>
</context>
<context>
    <name>NodeResourceTab</name>
    <message>
        <source>Residual life</source>
        <translation>Остаточный ресурс</translation>
    </message>
    <message>
        <source>Enter run</source>
        <translation>Ввести пробег</translation>
    </message>
    <message>
        <source>Data about run is absent</source>
        <translation>Данные о пробеге отсутствуют</translation>
    </message>
    <message>
        <source>forecast unavailable: the readings need at least two different mileages</source>
        <translation>прогноз недоступен: нужны замеры хотя бы при двух разных пробегах</translation>
    </message>
    <message>
        <source>forecast unavailatble (decreasing dBm level)</source>
        <translation>прогноз недоступен (уровень dBm снижается)</translation>
    </message>
    <message>
        <source>thous. km</source>
        <translation>тыс. км</translation>
    </message>
</context>
<context>
    <name>NodeTreeModel</name>
    <message>
        <source>The measurements of %1 could not be read: %2</source>
        <translation>Не удалось прочитать измерения %1: %2</translation>
    </message>
</context>
<context>
    <name>OnDemandLibrary</name>
    <message>
        <source>The library %1 (%2) cannot be loaded: %3. Install it with the system's package manager.</source>
        <translation>Не удаётся загрузить библиотеку %1 (%2): %3. Установите её менеджером пакетов системы.</translation>
    </message>
    <message>
        <source>The library %1 (%2) has no function %3: it is another version than the one Orvanta was built with.</source>
        <translation>В библиотеке %1 (%2) нет функции %3: это другая версия, чем та, с которой собран Orvanta.</translation>
    </message>
</context>
<context>
    <name>PgConnection</name>
    <message>
        <source>The database server of %1 cannot be reached (%2). Check that the server runs and that the host and port in the address are right.</source>
        <translation>Сервер базы данных %1 недоступен (%2). Проверьте, что сервер запущен и что узел и порт в адресе указаны верно.</translation>
    </message>
    <message>
        <source>The database server refused the login of %1 (%2). Check the user's password in the password file ~/.pgpass, the service file or PGPASSWORD.</source>
        <translation>Сервер базы данных отказал во входе для %1 (%2). Проверьте пароль пользователя в файле паролей ~/.pgpass, файле служб или PGPASSWORD.</translation>
    </message>
    <message>
        <source>The database server does not let the user of %1 in from here (%2). The server's pg_hba.conf needs a line for this user and computer.</source>
        <translation>Сервер базы данных не допускает пользователя %1 с этого компьютера (%2). В pg_hba.conf сервера нужна строка для этого пользователя и компьютера.</translation>
    </message>
    <message>
        <source>The user named in %1 does not exist on the database server (%2). Create the role on the server or correct the user in the address.</source>
        <translation>Пользователя, указанного в %1, нет на сервере базы данных (%2). Создайте роль на сервере или исправьте пользователя в адресе.</translation>
    </message>
    <message>
        <source>The database named in %1 does not exist on the server (%2). Create it on the server (createdb) or correct the database in the address.</source>
        <translation>Базы данных, указанной в %1, нет на сервере (%2). Создайте её на сервере (createdb) или исправьте базу данных в адресе.</translation>
    </message>
    <message>
        <source>The schema %1 does not exist in the database of %2. Create the Orvanta database with 'orvanta-cli db create' or correct the schema in the address.</source>
        <translation>Схемы %1 нет в базе данных %2. Создайте базу Orvanta командой 'orvanta-cli db create' или исправьте схему в адресе.</translation>
    </message>
    <message>
        <source>The connection to the database server of %1 was lost (%2). Check that the server runs, then try again.</source>
        <translation>Связь с сервером базы данных %1 потеряна (%2). Проверьте, что сервер запущен, и повторите попытку.</translation>
    </message>
    <message>
        <source>The database server refused an operation on %1: %2</source>
        <translation>Сервер базы данных отклонил операцию над %1: %2</translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation>недостаточно памяти</translation>
    </message>
    <message>
        <source>No server address was given.</source>
        <translation>Не указан адрес сервера.</translation>
    </message>
    <message>
        <source>the transaction was lost</source>
        <translation>транзакция потеряна</translation>
    </message>
    <message>
        <source>the transaction failed and was rolled back: %1</source>
        <translation>транзакция не выполнена и отменена: %1</translation>
    </message>
</context>
<context>
    <name>PictureCatalogue</name>
    <message>
        <source>Pictures folder</source>
        <translation>Папка рисунков</translation>
    </message>
    <message>
        <source>List of pictures</source>
        <translation>Список рисунков</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Имя</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>Рисунок</translation>
    </message>
    <message>
        <source>Comments</source>
        <translation>Комментарии</translation>
    </message>
    <message>
        <source>Picture comments</source>
        <translation>Комментарии к рисунку</translation>
    </message>
    <message>
        <source>Main</source>
        <translation>Основная</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Выбрать</translation>
    </message>
    <message>
        <source>Select and close the window</source>
        <translation>Выбрать и закрыть окно</translation>
    </message>
    <message>
        <source>Select picture from file</source>
        <translation>Выбрать рисунок из файла</translation>
    </message>
    <message>
        <source>Select file with picture and place to the current record</source>
        <translation>Выбрать файл с рисунком и поместить в текущую запись</translation>
    </message>
    <message>
        <source>Export pictures to file...</source>
        <translation>Экспорт рисунков в файл...</translation>
    </message>
    <message>
        <source>Export picture to file</source>
        <translation>Экспорт рисунка в файл</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Изменить</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Вставить</translation>
    </message>
    <message>
        <source>Paste picture from the clipboard</source>
        <translation>Вставить рисунок из буфера обмена</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Копировать</translation>
    </message>
    <message>
        <source>Copy picture to the clipboard</source>
        <translation>Копировать рисунок в буфер обмена</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Вырезать</translation>
    </message>
    <message>
        <source>Cut picture to the clipboard</source>
        <translation>Вырезать рисунок в буфер обмена</translation>
    </message>
    <message>
        <source>Navigator</source>
        <translation>Навигатор</translation>
    </message>
    <message>
        <source>First</source>
        <translation>Первая</translation>
    </message>
    <message>
        <source>First record</source>
        <translation>Первая запись</translation>
    </message>
    <message>
        <source>Prior</source>
        <translation>Предыдущая</translation>
    </message>
    <message>
        <source>Prior record</source>
        <translation>Предыдущая запись</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Следующая</translation>
    </message>
    <message>
        <source>Next record</source>
        <translation>Следующая запись</translation>
    </message>
    <message>
        <source>Last</source>
        <translation>Последняя</translation>
    </message>
    <message>
        <source>Last record</source>
        <translation>Последняя запись</translation>
    </message>
    <message>
        <source>Insert</source>
        <translation>Вставить</translation>
    </message>
    <message>
        <source>Insert record</source>
        <translation>Вставить запись</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Delete record</source>
        <translation>Удалить запись</translation>
    </message>
    <message>
        <source>Edit record</source>
        <translation>Изменить запись</translation>
    </message>
    <message>
        <source>Post</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Post edit</source>
        <translation>Сохранить изменения</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Cancel edit</source>
        <translation>Отменить изменения</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Обновить</translation>
    </message>
    <message>
        <source>Refresh data</source>
        <translation>Обновить данные</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Информация</translation>
    </message>
    <message>
        <source>Picture parameters</source>
        <translation>Параметры рисунка</translation>
    </message>
    <message>
        <source>Picture storing format</source>
        <translation>Формат хранения рисунка</translation>
    </message>
    <message>
        <source>[Unnamed picture]</source>
        <translation>[Рисунок без имени]</translation>
    </message>
    <message>
        <source>Delete record?</source>
        <translation>Удалить запись?</translation>
    </message>
    <message>
        <source>The file %1 could not be read: %2</source>
        <translation>Не удалось прочитать файл %1: %2</translation>
    </message>
    <message>
        <source>The file %1 is not a picture in a known format (GIF, JPEG, BMP, ICO, PNG, WMF, EMF); nothing was loaded.</source>
        <translation>Файл %1 не является рисунком известного формата (GIF, JPEG, BMP, ICO, PNG, WMF, EMF); ничего не загружено.</translation>
    </message>
    <message>
        <source>The picture %1 cannot be shown: %2 Nothing was loaded.</source>
        <translation>Рисунок %1 не удаётся показать: %2 Ничего не загружено.</translation>
    </message>
    <message>
        <source>Selecpt picture</source>
        <translation>Выбор рисунка</translation>
    </message>
    <message>
        <source>The picture could not be written to %1: %2</source>
        <translation>Не удалось записать рисунок в %1: %2</translation>
    </message>
    <message>
        <source>Save picture as</source>
        <translation>Сохранить рисунок как</translation>
    </message>
    <message>
        <source>Save changes?</source>
        <translation>Сохранить изменения?</translation>
    </message>
</context>
<context>
    <name>PictureDecoder</name>
    <message>
        <source>The picture is too large to show (%1 x %2 pixels).</source>
        <translation>Рисунок слишком велик для показа (%1 x %2 точек).</translation>
    </message>
    <message>
        <source>Cannot show this picture format (%1).</source>
        <translation>Этот формат рисунка показать невозможно (%1).</translation>
    </message>
    <message>
        <source>Cannot show this picture format.</source>
        <translation>Этот формат рисунка показать невозможно.</translation>
    </message>
</context>
<context>
    <name>PictureFormats</name>
    <message>
        <source>GIF Image</source>
        <translation>Рисунок GIF</translation>
    </message>
    <message>
        <source>JPEG Image File</source>
        <translation>Файл рисунка JPEG</translation>
    </message>
    <message>
        <source>Bitmaps</source>
        <translation>Точечные рисунки</translation>
    </message>
    <message>
        <source>Icons</source>
        <translation>Значки</translation>
    </message>
    <message>
        <source>Metafiles</source>
        <translation>Метафайлы</translation>
    </message>
    <message>
        <source>Enhanced Metafiles</source>
        <translation>Расширенные метафайлы</translation>
    </message>
    <message>
        <source>PNG Image</source>
        <translation>Рисунок PNG</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Все</translation>
    </message>
</context>
<context>
    <name>PictureReport</name>
    <message>
        <source>Route:</source>
        <translation>Маршрут:</translation>
    </message>
</context>
<context>
    <name>PictureStore</name>
    <message>
        <source>The table %1 is not open</source>
        <translation>Таблица %1 не открыта</translation>
    </message>
    <message>
        <source>The database is read-only; the pictures cannot be changed</source>
        <translation>База данных открыта только для чтения; рисунки изменить нельзя</translation>
    </message>
    <message>
        <source>This is not a picture in a known format (GIF, JPEG, BMP, ICO, PNG, WMF, EMF); nothing was stored.</source>
        <translation>Это не рисунок известного формата (GIF, JPEG, BMP, ICO, PNG, WMF, EMF); ничего не сохранено.</translation>
    </message>
    <message>
        <source>The picture %1 no longer exists</source>
        <translation>Рисунка %1 больше нет</translation>
    </message>
    <message>
        <source>[Unnamed picture]</source>
        <translation>[Рисунок без имени]</translation>
    </message>
    <message>
        <source>picture link</source>
        <translation>привязка рисунка</translation>
    </message>
    <message>
        <source>picture removal</source>
        <translation>удаление рисунка</translation>
    </message>
</context>
<context>
    <name>PictureViewWindow</name>
    <message>
        <source>[Picture]</source>
        <translation>[Рисунок]</translation>
    </message>
    <message>
        <source>Main</source>
        <translation>Основная</translation>
    </message>
    <message>
        <source>Add/Remove semaphore</source>
        <translation>Добавить/удалить семафор</translation>
    </message>
    <message>
        <source>Post</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Post edit</source>
        <translation>Сохранить изменения</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Cancel edit</source>
        <translation>Отменить изменения</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Обновить</translation>
    </message>
    <message>
        <source>Refresh data</source>
        <translation>Обновить данные</translation>
    </message>
    <message>
        <source>Fit/stretch picture</source>
        <translation>Вписать/растянуть рисунок</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Печать</translation>
    </message>
    <message>
        <source>Comments</source>
        <translation>Комментарии</translation>
    </message>
    <message>
        <source>Comment to picture</source>
        <translation>Комментарий к рисунку</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>The marker could not be stored: %1</source>
        <translation>Не удалось сохранить маркер: %1</translation>
    </message>
    <message>
        <source>The comment could not be stored: %1</source>
        <translation>Не удалось сохранить комментарий: %1</translation>
    </message>
    <message>
        <source>Alarm lights</source>
        <translation>Семафор</translation>
    </message>
    <message>
        <source>Scale to the page when printing</source>
        <translation>Масштабировать при печати</translation>
    </message>
    <message>
        <source>Print the picture</source>
        <translation>Печать мнемосхемы</translation>
    </message>
</context>
<context>
    <name>PreviewChart</name>
    <message>
        <source>Zoom in</source>
        <translation>Увеличить</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>Уменьшить</translation>
    </message>
    <message>
        <source>Zoom 100%</source>
        <translation>Масштаб 100%</translation>
    </message>
    <message>
        <source>Open graph</source>
        <translation>Открыть график</translation>
    </message>
</context>
<context>
    <name>PrnExport</name>
    <message>
        <source>The graph could not be exported to %1: %2</source>
        <translation>Не удалось экспортировать график в %1: %2</translation>
    </message>
</context>
<context>
    <name>ReadState</name>
    <message>
        <source>Cannot write the buffer file %1: %2</source>
        <translation>Не удается записать файл буфера %1: %2</translation>
    </message>
    <message>
        <source>Cannot read the buffer file %1: %2</source>
        <translation>Не удается прочитать файл буфера %1: %2</translation>
    </message>
    <message>
        <source>The instrument holds no data.</source>
        <translation>В приборе нет данных.</translation>
    </message>
</context>
<context>
    <name>RecycleBin</name>
    <message>
        <source>Do you want to restore with underlying nodes?</source>
        <translation>Восстановить вместе с подчиненными узлами?</translation>
    </message>
    <message>
        <source>Error while opening table '%1'!</source>
        <translation>Ошибка при открытии таблицы '%1'!</translation>
    </message>
    <message>
        <source>You would not cancel this operation!<byte value="xd" />
Are you sure you want remove finally the deleted nodes?</source>
        <translation>Эту операцию нельзя будет отменить!<byte value="xd" />
Вы уверены, что хотите окончательно удалить помеченные узлы?</translation>
    </message>
    <message>
        <source>Do you want to make backup before removing deleted nodes?</source>
        <translation>Сделать резервную копию перед удалением помеченных узлов?</translation>
    </message>
    <message>
        <source>Folder for the database backup</source>
        <translation>Папка для резервной копии базы данных</translation>
    </message>
    <message>
        <source>Making database backup...</source>
        <translation>Создание резервной копии базы данных...</translation>
    </message>
    <message>
        <source>Removing deleted nodes...</source>
        <translation>Удаление помеченных узлов...</translation>
    </message>
    <message>
        <source>deletion</source>
        <translation>удаление</translation>
    </message>
</context>
<context>
    <name>RemarksGrid</name>
    <message>
        <source>Date</source>
        <translation>Дата</translation>
    </message>
    <message>
        <source>Remark</source>
        <translation>Примечание</translation>
    </message>
    <message>
        <source>Insert</source>
        <translation>Вставить</translation>
    </message>
    <message>
        <source>Change a memo</source>
        <translation>Изменить примечание</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Are you sure you want to delete current memo?</source>
        <translation>Вы уверены, что хотите удалить текущее примечание?</translation>
    </message>
</context>
<context>
    <name>ReportOptionsDialog</name>
    <message>
        <source>Page layout</source>
        <translation>Разметка страницы</translation>
    </message>
    <message>
        <source>album</source>
        <translation>альбом</translation>
    </message>
    <message>
        <source>book</source>
        <translation>книга</translation>
    </message>
    <message>
        <source>Orientation</source>
        <translation>Ориентация</translation>
    </message>
    <message>
        <source>Columns</source>
        <translation>Колонки</translation>
    </message>
    <message>
        <source>Average</source>
        <translation>Усреднение</translation>
    </message>
    <message>
        <source>show average data</source>
        <translation>показывать усреднённые данные</translation>
    </message>
    <message>
        <source>arithmetic mean</source>
        <translation>среднее арифметическое</translation>
    </message>
    <message>
        <source>mean square value</source>
        <translation>среднее квадратическое</translation>
    </message>
    <message>
        <source>Method</source>
        <translation>Метод</translation>
    </message>
    <message>
        <source>show average data only</source>
        <translation>показывать только усреднённые данные</translation>
    </message>
</context>
<context>
    <name>ReportPreview</name>
    <message>
        <source>Preview report [</source>
        <translation>Предварительный просмотр отчёта [</translation>
    </message>
    <message>
        <source>First page</source>
        <translation>Первая страница</translation>
    </message>
    <message>
        <source>Previous page</source>
        <translation>Предыдущая страница</translation>
    </message>
    <message>
        <source>Next page</source>
        <translation>Следующая страница</translation>
    </message>
    <message>
        <source>Last page</source>
        <translation>Последняя страница</translation>
    </message>
    <message>
        <source>Whole page</source>
        <translation>Страница целиком</translation>
    </message>
    <message>
        <source>Page width</source>
        <translation>По ширине страницы</translation>
    </message>
    <message>
        <source>Print - F5</source>
        <translation>Печать - F5</translation>
    </message>
    <message>
        <source>Print whole report</source>
        <translation>Печать всего отчёта</translation>
    </message>
    <message>
        <source>Print pages ...</source>
        <translation>Печать страниц ...</translation>
    </message>
    <message>
        <source>Save as PDF</source>
        <translation>Сохранить как PDF</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Выход</translation>
    </message>
    <message>
        <source>of %1</source>
        <translation>из %1</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Стоп</translation>
    </message>
    <message>
        <source>No printer is available. Set one up in the system's printer settings, or save the report as PDF.</source>
        <translation>Нет доступного принтера. Настройте принтер в параметрах системы или сохраните отчёт как PDF.</translation>
    </message>
    <message>
        <source>The printer %1 could not print the report. Check that it is switched on and connected, or save the report as PDF.</source>
        <translation>Принтер %1 не смог напечатать отчёт. Проверьте, что он включён и подключён, или сохраните отчёт как PDF.</translation>
    </message>
    <message>
        <source>PDF files (*.pdf)</source>
        <translation>Файлы PDF (*.pdf)</translation>
    </message>
    <message>
        <source>The report could not be written to the file %1. Check that the name is a file's name in a folder that exists and that you may write there.</source>
        <translation>Не удалось записать отчёт в файл %1. Проверьте, что это имя файла в существующей папке и что в неё можно записывать.</translation>
    </message>
</context>
<context>
    <name>Reports</name>
    <message>
        <source>F(Hz)</source>
        <translation>F(Гц)</translation>
    </message>
    <message>
        <source>A (m/s^2)</source>
        <translation>A (м/с^2)</translation>
    </message>
    <message>
        <source>V (mm/s)</source>
        <translation>V (мм/с)</translation>
    </message>
    <message>
        <source>S(um)</source>
        <translation>S(мкм)</translation>
    </message>
    <message>
        <source>Phase</source>
        <translation>Фаза</translation>
    </message>
    <message>
        <source>RMS(F)</source>
        <translation>СКЗ(F)</translation>
    </message>
    <message>
        <source>F (rpm)</source>
        <translation>F (об/мин)</translation>
    </message>
    <message>
        <source>F (Hz)</source>
        <translation>F (Гц)</translation>
    </message>
    <message>
        <source>Rotation</source>
        <translation>Вращение</translation>
    </message>
    <message>
        <source>Carrier</source>
        <translation>Несущая</translation>
    </message>
    <message>
        <source>Results|Scoring</source>
        <translation>Результаты|Задир-эксцесс</translation>
    </message>
    <message>
        <source>Results|Wear-out</source>
        <translation>Результаты|Износ</translation>
    </message>
    <message>
        <source>Results|Grip</source>
        <translation>Результаты|Схватывание</translation>
    </message>
    <message>
        <source>Root-mean-square values</source>
        <translation>Среднеквадратичные значения</translation>
    </message>
    <message>
        <source>General root-mean-square values</source>
        <translation>Общие среднеквадратичные значения</translation>
    </message>
    <message>
        <source>Mean square value</source>
        <translation>Среднеквадратичное значение</translation>
    </message>
    <message>
        <source>Arithmetic mean</source>
        <translation>Среднее арифметическое</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>Путь</translation>
    </message>
    <message>
        <source>RMS(A)</source>
        <translation>СКЗ(A)</translation>
    </message>
    <message>
        <source>RMS(V)</source>
        <translation>СКЗ(V)</translation>
    </message>
    <message>
        <source>RMS(S)</source>
        <translation>СКЗ(S)</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Размах</translation>
    </message>
    <message>
        <source>Remark</source>
        <translation>Примечание</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Значение</translation>
    </message>
    <message>
        <source>Parameters - </source>
        <translation>Параметры - </translation>
    </message>
    <message>
        <source>Preparing report ...</source>
        <translation>Подготовка отчёта ...</translation>
    </message>
    <message>
        <source>FFT Spectrum</source>
        <translation>БПФ спектр</translation>
    </message>
    <message>
        <source>1/3 Octave spectrum</source>
        <translation>1/3-октавный спектр</translation>
    </message>
    <message>
        <source>APFC measurements</source>
        <translation>Измерения АФЧХ</translation>
    </message>
    <message>
        <source>Balancing</source>
        <translation>Балансировка</translation>
    </message>
    <message>
        <source>Slide bearing</source>
        <translation>Подшипник скольжения</translation>
    </message>
    <message>
        <source>Alignment report</source>
        <translation>Отчёт о центровке</translation>
    </message>
    <message>
        <source>Chart</source>
        <translation>График</translation>
    </message>
    <message>
        <source>Data tree</source>
        <translation>Дерево данных</translation>
    </message>
    <message>
        <source>Graphics catalog forming</source>
        <translation>Формирование каталога графиков</translation>
    </message>
    <message>
        <source>Acceleration</source>
        <translation>Виброускорение</translation>
    </message>
    <message>
        <source>Velocity</source>
        <translation>Виброскорость</translation>
    </message>
    <message>
        <source>Displacement</source>
        <translation>Виброперемещение</translation>
    </message>
    <message>
        <source>kHz</source>
        <translation>кГц</translation>
    </message>
    <message>
        <source>Hz</source>
        <translation>Гц</translation>
    </message>
    <message>
        <source>Points: %1</source>
        <translation>Точек: %1</translation>
    </message>
    <message>
        <source>Lines: %1</source>
        <translation>Линий: %1</translation>
    </message>
    <message>
        <source>Generating data</source>
        <translation>Формирование данных</translation>
    </message>
    <message>
        <source>The report cannot be written to %1: %2</source>
        <translation>Отчёт не удаётся записать в %1: %2</translation>
    </message>
    <message>
        <source>Initial reading (Run_0)</source>
        <translation>Начальный замер (Run_0)</translation>
    </message>
    <message>
        <source>Placing Initial Weights</source>
        <translation>Установка пробных грузов</translation>
    </message>
    <message>
        <source>Taking trial readings (Run_NN)</source>
        <translation>Пробные замеры (Run_NN)</translation>
    </message>
    <message>
        <source>Influence Coefficients</source>
        <translation>Коэффициенты влияния</translation>
    </message>
    <message>
        <source>Calculated Correction Weights</source>
        <translation>Расчётные корректирующие грузы</translation>
    </message>
    <message>
        <source>Theoretical residue imbalance</source>
        <translation>Теоретический остаточный дисбаланс</translation>
    </message>
    <message>
        <source>Compens. Value</source>
        <translation>Компенс. значение</translation>
    </message>
    <message>
        <source>Taking trim readings (Run_Final)</source>
        <translation>Контрольные замеры (Run_Final)</translation>
    </message>
    <message>
        <source>Plane</source>
        <translation>Плоскость</translation>
    </message>
    <message>
        <source>Point</source>
        <translation>Точка</translation>
    </message>
    <message>
        <source>Good state of bearing.</source>
        <translation>Хорошее состояние подшипника.</translation>
    </message>
    <message>
        <source>The generation of defects of bearing.</source>
        <translation>Зарождение дефектов подшипника.</translation>
    </message>
    <message>
        <source>Significant defects.</source>
        <translation>Значительные дефекты.</translation>
    </message>
    <message>
        <source>Strong defects of bearing. The Risk of damage.</source>
        <translation>Сильные дефекты подшипника. Риск разрушения.</translation>
    </message>
    <message>
        <source>Good state of lubrication.</source>
        <translation>Хорошее состояние смазки.</translation>
    </message>
    <message>
        <source>Satisfactory condition of lubrication.</source>
        <translation>Удовлетворительное состояние смазки.</translation>
    </message>
    <message>
        <source>Partial additive of lubrication.</source>
        <translation>Частичная добавка смазки.</translation>
    </message>
    <message>
        <source>Lubrication is absent or hard.</source>
        <translation>Смазка отсутствует или затвердела.</translation>
    </message>
    <message>
        <source>Full change of lubrication.</source>
        <translation>Полная замена смазки.</translation>
    </message>
    <message>
        <source>- good;</source>
        <translation>- хорошо;</translation>
    </message>
    <message>
        <source>- satisfactory;</source>
        <translation>- удовлетворительно;</translation>
    </message>
    <message>
        <source>- bad;</source>
        <translation>- плохо;</translation>
    </message>
    <message>
        <source>- dangerous.</source>
        <translation>- опасно.</translation>
    </message>
    <message>
        <source>Object of diagnostic:</source>
        <translation>Объект диагностики:</translation>
    </message>
    <message>
        <source>Date / time</source>
        <translation>Дата / время</translation>
    </message>
    <message>
        <source>N (RPM)</source>
        <translation>N (об/мин)</translation>
    </message>
    <message>
        <source>Inner bear dia (D)</source>
        <translation>Внутр. диаметр подш. (D)</translation>
    </message>
    <message>
        <source>Init level (dBi)</source>
        <translation>Нач. уровень (dBi)</translation>
    </message>
    <message>
        <source>Bearing</source>
        <translation>Подшипник</translation>
    </message>
    <message>
        <source>Indications: </source>
        <translation>Обозначения: </translation>
    </message>
    <message>
        <source>Path:</source>
        <translation>Путь:</translation>
    </message>
    <message>
        <source>Spectrum:</source>
        <translation>Спектр:</translation>
    </message>
    <message>
        <source>Amplitude:</source>
        <translation>Амплитуда:</translation>
    </message>
    <message>
        <source>Defect</source>
        <translation>Дефект</translation>
    </message>
    <message>
        <source>Frequency</source>
        <translation>Частота</translation>
    </message>
    <message>
        <source>Amplitude</source>
        <translation>Амплитуда</translation>
    </message>
    <message>
        <source>Threshold exceeding (%)   Advice</source>
        <translation>Превышение порога (%)   Рекомендация</translation>
    </message>
    <message>
        <source>rotating</source>
        <translation>оборотная</translation>
    </message>
    <message>
        <source>yes</source>
        <translation>да</translation>
    </message>
    <message>
        <source>no</source>
        <translation>нет</translation>
    </message>
    <message>
        <source>dBm/dBc</source>
        <translation>dBm/dBc</translation>
    </message>
    <message>
        <source>harmonics (%1)</source>
        <translation>гармоники (%1)</translation>
    </message>
    <message>
        <source>subharmonics (%1)</source>
        <translation>субгармоники (%1)</translation>
    </message>
    <message>
        <source>modulation (%1%2; %3)</source>
        <translation>модуляция (%1%2; %3)</translation>
    </message>
    <message>
        <source>Rotation frequency</source>
        <translation>Частота вращения</translation>
    </message>
    <message>
        <source>rot/min</source>
        <translation>об/мин</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Дата</translation>
    </message>
    <message>
        <source>Bearings defects</source>
        <translation>Дефекты подшипников</translation>
    </message>
    <message>
        <source>Characteristic frequencies FFT spectrum</source>
        <translation>Характерные частоты БПФ спектра</translation>
    </message>
    <message>
        <source>Summary report</source>
        <translation>Сводный отчет</translation>
    </message>
    <message>
        <source>Stationary</source>
        <translation>Неподвижная</translation>
    </message>
    <message>
        <source>Movable</source>
        <translation>Подвижная</translation>
    </message>
    <message>
        <source>Blue: X data, red: Y data, dashed: tolerance</source>
        <translation>Синий: данные X, красный: данные Y, пунктир: допуск</translation>
    </message>
    <message>
        <source>Num</source>
        <translation>№</translation>
    </message>
    <message>
        <source>Fixed Ref</source>
        <translation>Опорная точка</translation>
    </message>
    <message>
        <source>Dist</source>
        <translation>Расст.</translation>
    </message>
    <message>
        <source>X data</source>
        <translation>Данные X</translation>
    </message>
    <message>
        <source>Y data</source>
        <translation>Данные Y</translation>
    </message>
    <message>
        <source>Position adjustment</source>
        <translation>Поправка положения</translation>
    </message>
    <message>
        <source>Foot 1</source>
        <translation>Лапа 1</translation>
    </message>
    <message>
        <source>Foot 2</source>
        <translation>Лапа 2</translation>
    </message>
    <message>
        <source>Foot corrections</source>
        <translation>Поправки под лапы</translation>
    </message>
    <message>
        <source>Program: %1 Units: %2</source>
        <translation>Программа: %1 Единицы: %2</translation>
    </message>
    <message>
        <source>S - measuring unit on the stationary machine, M - measuring unit on the movable machine (not to scale)</source>
        <translation>S - измерительный блок на неподвижной машине, M - измерительный блок на подвижной машине (без масштаба)</translation>
    </message>
    <message>
        <source>No values: the measurement holds no bearing readings to judge by.</source>
        <translation>Нет значений: в замере нет показаний подшипника для оценки.</translation>
    </message>
    <message>
        <source>Reference: the middle line</source>
        <translation>Опорный уровень: средняя линия</translation>
    </message>
    <message>
        <source>Reference: the spectrum mask</source>
        <translation>Опорный уровень: маска спектра</translation>
    </message>
    <message>
        <source>Parameter</source>
        <translation>Параметр</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Состояние</translation>
    </message>
    <message>
        <source>Excess, %</source>
        <translation>Превышение, %</translation>
    </message>
    <message>
        <source>No measurement is in alarm.</source>
        <translation>Ни одно измерение не в тревоге.</translation>
    </message>
    <message>
        <source>Exception report</source>
        <translation>Отчёт об отклонениях</translation>
    </message>
    <message>
        <source>Severity, mm/s</source>
        <translation>Интенсивность, мм/с</translation>
    </message>
    <message>
        <source>Results of diagnostics, recommendations</source>
        <translation>Результаты диагностики, рекомендации</translation>
    </message>
    <message>
        <source>Lubrication</source>
        <translation>Смазка</translation>
    </message>
    <message>
        <source>Thresholds|Scoring</source>
        <translation>Пороги|Задира</translation>
    </message>
    <message>
        <source>Thresholds|Wear-out</source>
        <translation>Пороги|Износа</translation>
    </message>
    <message>
        <source>Thresholds|Wear-out indic.</source>
        <translation>Пороги|Индик. изн.</translation>
    </message>
    <message>
        <source>Thresholds|Grip</source>
        <translation>Пороги|Схватывания</translation>
    </message>
    <message>
        <source>Thresholds|Grip indic.</source>
        <translation>Пороги|Индик. схв.</translation>
    </message>
    <message>
        <source>Overall vibration level</source>
        <translation>Общий уровень вибрации</translation>
    </message>
</context>
<context>
    <name>RestoreOperation</name>
    <message>
        <source>File %1 does not exist!</source>
        <translation>Файл %1 не существует!</translation>
    </message>
    <message>
        <source>Folder %1 does not exist!</source>
        <translation>Папка %1 не существует!</translation>
    </message>
    <message>
        <source>There are data in folder %1 already!<byte value="xd" />
It will be deleted!</source>
        <translation>В папке %1 уже есть данные!<byte value="xd" />
Они будут удалены!</translation>
    </message>
    <message>
        <source>Restoring ...</source>
        <translation>Восстановление ...</translation>
    </message>
    <message>
        <source>The archive %1 holds no database.</source>
        <translation>Архив %1 не содержит базы данных.</translation>
    </message>
    <message>
        <source>The folder %1 holds a database this program cannot read (version "%2"): its Config table is damaged or of an unknown version. It is not written over; restore into another folder, or move its files away first.</source>
        <translation>В папке %1 находится база данных, которую программа не может прочитать (версия «%2»): её таблица Config повреждена или неизвестной версии. Она не будет перезаписана; восстановите в другую папку или сначала перенесите её файлы.</translation>
    </message>
    <message>
        <source>restore</source>
        <translation>восстановление</translation>
    </message>
</context>
<context>
    <name>RouteFileActionDialog</name>
    <message>
        <source>Routes file action</source>
        <translation>Действие с файлом маршрутов</translation>
    </message>
</context>
<context>
    <name>SerialLink</name>
    <message>
        <source>Cancelled by the user</source>
        <translation>Прервано пользователем</translation>
    </message>
    <message>
        <source>The serial port is busy or not valid</source>
        <translation>Последовательный порт занят или недоступен</translation>
    </message>
    <message>
        <source>Sent %1 of %2 bytes.</source>
        <translation>Передано %1 из %2 байт.</translation>
    </message>
    <message>
        <source>Received %1 of %2 bytes.</source>
        <translation>Получено %1 из %2 байт.</translation>
    </message>
</context>
<context>
    <name>ServerBackupAccess</name>
    <message>
        <source>No temporary folder can be made (%1).</source>
        <translation>Нельзя создать временную папку (%1).</translation>
    </message>
    <message>
        <source>The archive holds a database of version %1; restore it into a folder, upgrade it there (open it, or 'orvanta-cli db upgrade'), then copy it into the server with 'orvanta-cli db push'.</source>
        <translation>В архиве база данных версии %1; восстановите её в папку, обновите там (откройте её или выполните 'orvanta-cli db upgrade'), затем скопируйте на сервер командой 'orvanta-cli db push'.</translation>
    </message>
</context>
<context>
    <name>ServerSchema</name>
    <message>
        <source>already holds an Orvanta database (version %1)</source>
        <translation>уже содержит базу Orvanta (версия %1)</translation>
    </message>
    <message>
        <source>already holds tables (%1)</source>
        <translation>уже содержит таблицы (%1)</translation>
    </message>
    <message>
        <source>The schema %1 of %2 %3; an Orvanta database is created only in an empty schema. Choose another schema name.</source>
        <translation>Схема %1 в %2 %3; база Orvanta создаётся только в пустой схеме. Выберите другое имя схемы.</translation>
    </message>
    <message>
        <source>The schema %1 does not exist in the database of %2.</source>
        <translation>Схемы %1 нет в базе данных %2.</translation>
    </message>
    <message>
        <source>The schema %1 of %2 holds no tables: it is not an Orvanta database yet. Create one with 'orvanta-cli db create'.</source>
        <translation>Схема %1 в %2 не содержит таблиц: это ещё не база Orvanta. Создайте её командой 'orvanta-cli db create'.</translation>
    </message>
    <message>
        <source>The schema %1 of %2 holds tables but is not an Orvanta database (it has no version in a Config table). Choose the schema of an Orvanta database, or an empty one for a new database.</source>
        <translation>Схема %1 в %2 содержит таблицы, но не является базой Orvanta (в таблице Config нет версии). Выберите схему базы Orvanta или пустую схему для новой базы.</translation>
    </message>
    <message>
        <source>The Orvanta database in the schema %1 of %2 is of version %3; this program works with version %4. It has been left as it is.</source>
        <translation>База Orvanta в схеме %1 в %2 имеет версию %3; программа работает с версией %4. База оставлена без изменений.</translation>
    </message>
    <message>
        <source>table %1 is missing</source>
        <translation>нет таблицы %1</translation>
    </message>
    <message>
        <source>table %1 has no field %2</source>
        <translation>в таблице %1 нет поля %2</translation>
    </message>
    <message>
        <source>field %2 of table %1 has another type or required flag</source>
        <translation>поле %2 таблицы %1 имеет другой тип или признак обязательности</translation>
    </message>
    <message>
        <source>index %1 of table %2 is missing</source>
        <translation>нет индекса %1 таблицы %2</translation>
    </message>
    <message>
        <source>(primary)</source>
        <translation>(первичный)</translation>
    </message>
    <message>
        <source>The Orvanta database in the schema %1 of %2 is incomplete.</source>
        <translation>База Orvanta в схеме %1 в %2 неполна.</translation>
    </message>
    <message>
        <source>The schema %1 of %2 holds an Orvanta database of version %3.</source>
        <translation>Схема %1 в %2 содержит базу Orvanta версии %3.</translation>
    </message>
    <message>
        <source>the collation %1 is missing</source>
        <translation>нет правила сравнения %1</translation>
    </message>
    <message>
        <source>the function %1 is missing</source>
        <translation>нет функции %1</translation>
    </message>
    <message>
        <source>table %1 has no change trigger</source>
        <translation>у таблицы %1 нет триггера изменений</translation>
    </message>
    <message>
        <source>field %2 of table %1 has another collation</source>
        <translation>у поля %2 таблицы %1 другое правило сравнения</translation>
    </message>
</context>
<context>
    <name>ServerSession</name>
    <message>
        <source>The operation failed on the server %1 and nothing of it was saved; nothing more of it is written.</source>
        <translation>Операция на сервере %1 завершилась ошибкой, ничего из неё не сохранено; дальнейшие её изменения не записываются.</translation>
    </message>
</context>
<context>
    <name>ServerTransfer</name>
    <message>
        <source>The copy of the table %1 holds another number of rows than the original; nothing was kept.</source>
        <translation>Копия таблицы %1 содержит другое число строк, чем оригинал; ничего не сохранено.</translation>
    </message>
    <message>
        <source>The copy of the table %1 differs from the original in the field %2 of the row with the key %3; nothing was kept.</source>
        <translation>Копия таблицы %1 отличается от оригинала в поле %2 строки с ключом %3; ничего не сохранено.</translation>
    </message>
    <message>
        <source>%1 holds no database this program can read.</source>
        <translation>В %1 нет базы данных, которую может прочитать эта программа.</translation>
    </message>
    <message>
        <source>The database in %1 is of version %2; only a database of version %3 can be copied to a server. Upgrade it first (orvanta-cli db upgrade).</source>
        <translation>База данных в %1 версии %2; на сервер можно скопировать только базу версии %3. Сначала обновите её (orvanta-cli db upgrade).</translation>
    </message>
    <message>
        <source>A %1 in %2 did not finish; open the database once (or run 'orvanta-cli db check --repair') to put it back in order, then copy it.</source>
        <translation>Операция «%1» в %2 не была завершена; откройте базу данных один раз (или выполните 'orvanta-cli db check --repair'), чтобы привести её в порядок, затем скопируйте её.</translation>
    </message>
    <message>
        <source>Copying the database to the server...</source>
        <translation>Копирование базы данных на сервер...</translation>
    </message>
    <message>
        <source>Comparing the copy with the original...</source>
        <translation>Сравнение копии с оригиналом...</translation>
    </message>
    <message>
        <source>%1 is not an empty folder; a database from a server is copied only into a new or empty folder.</source>
        <translation>%1 не является пустой папкой; база данных с сервера копируется только в новую или пустую папку.</translation>
    </message>
    <message>
        <source>No folder can be created beside %1.</source>
        <translation>Рядом с %1 нельзя создать папку.</translation>
    </message>
    <message>
        <source>Copying the database from the server...</source>
        <translation>Копирование базы данных с сервера...</translation>
    </message>
    <message>
        <source>The folder %1 cannot be replaced.</source>
        <translation>Папку %1 нельзя заменить.</translation>
    </message>
    <message>
        <source>The folder %1 cannot be made.</source>
        <translation>Папку %1 нельзя создать.</translation>
    </message>
    <message>
        <source>No temporary folder can be made (%1).</source>
        <translation>Нельзя создать временную папку (%1).</translation>
    </message>
    <message>
        <source>The template of a new database (%1) cannot be read; reinstall the program.</source>
        <translation>Шаблон новой базы данных (%1) не читается; переустановите программу.</translation>
    </message>
</context>
<context>
    <name>ServerUri</name>
    <message>
        <source>the schema name is empty</source>
        <translation>имя схемы пусто</translation>
    </message>
    <message>
        <source>a schema name starts with a lower-case letter (a-z) and holds only lower-case letters, digits and '_'</source>
        <translation>имя схемы начинается со строчной латинской буквы (a-z) и содержит только строчные латинские буквы, цифры и '_'</translation>
    </message>
    <message>
        <source>a schema name has at most %1 characters</source>
        <translation>имя схемы содержит не более %1 символов</translation>
    </message>
    <message>
        <source>names beginning with pg_ belong to PostgreSQL itself</source>
        <translation>имена, начинающиеся с pg_, принадлежат самому PostgreSQL</translation>
    </message>
    <message>
        <source>%1 is not the address of a database server (postgresql://...).</source>
        <translation>%1 не является адресом сервера базы данных (postgresql://...).</translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation>недостаточно памяти</translation>
    </message>
    <message>
        <source>The server address %1 is not valid: %2.</source>
        <translation>Адрес сервера %1 неверен: %2.</translation>
    </message>
    <message>
        <source>The server address %1 holds a password. Take it out of the address: Orvanta never stores passwords; put it in the password file ~/.pgpass, a service file (~/.pg_service.conf) or the environment (PGPASSWORD).</source>
        <translation>Адрес сервера %1 содержит пароль. Уберите его из адреса: Orvanta никогда не хранит пароли; укажите его в файле паролей ~/.pgpass, файле служб (~/.pg_service.conf) или в окружении (PGPASSWORD).</translation>
    </message>
    <message>
        <source>The server address %1 names no schema: add ?schema=NAME (the schema that holds the Orvanta database).</source>
        <translation>В адресе сервера %1 нет схемы: добавьте ?schema=ИМЯ (схема, в которой находится база Orvanta).</translation>
    </message>
    <message>
        <source>The server address %1 names more than one schema.</source>
        <translation>В адресе сервера %1 указано больше одной схемы.</translation>
    </message>
    <message>
        <source>The schema name "%1" in %2 is not valid: %3.</source>
        <translation>Имя схемы "%1" в %2 неверно: %3.</translation>
    </message>
</context>
<context>
    <name>SettingsDialog</name>
    <message>
        <source>Russian names allowed</source>
        <translation>Разрешены русские имена</translation>
    </message>
    <message>
        <source>Noise reduction</source>
        <translation>Подавление шума</translation>
    </message>
    <message>
        <source>Pack data at start</source>
        <translation>Упаковывать данные при запуске</translation>
    </message>
    <message>
        <source>Print parameters page in reports</source>
        <translation>Печатать страницу параметров в отчетах</translation>
    </message>
    <message>
        <source>Use measurements as templates</source>
        <translation>Использовать измерения как шаблоны</translation>
    </message>
    <message>
        <source>Open measurement by one click</source>
        <translation>Открывать измерение одним щелчком</translation>
    </message>
    <message>
        <source>Show marked to delete</source>
        <translation>Показывать помеченные на удаление</translation>
    </message>
    <message>
        <source>upload relative pathes into USB-devices</source>
        <translation>загружать относительные пути в USB-приборы</translation>
    </message>
    <message>
        <source>upload templates as route-file into USB-devices</source>
        <translation>загружать шаблоны как файл маршрутов в USB-приборы</translation>
    </message>
    <message>
        <source>Three-point average for FFT spectrums</source>
        <translation>Трехточечное усреднение спектров БПФ</translation>
    </message>
    <message>
        <source>Parameters setup</source>
        <translation>Настройка параметров</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Общие</translation>
    </message>
    <message>
        <source>Communication</source>
        <translation>Связь</translation>
    </message>
    <message>
        <source>Data base</source>
        <translation>База данных</translation>
    </message>
    <message>
        <source>Coefficients</source>
        <translation>Коэффициенты</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>Резервное копирование</translation>
    </message>
    <message>
        <source>Calculations</source>
        <translation>Вычисления</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Logo</source>
        <translation>Логотип</translation>
    </message>
    <message>
        <source>Pictures (*.bmp *.emf *.wmf *.ico *.png *.jpg)</source>
        <translation>Рисунки (*.bmp *.emf *.wmf *.ico *.png *.jpg)</translation>
    </message>
    <message>
        <source>Paper orientation (A4)</source>
        <translation>Ориентация бумаги (A4)</translation>
    </message>
    <message>
        <source>portrait</source>
        <translation>книжная</translation>
    </message>
    <message>
        <source>landscape</source>
        <translation>альбомная</translation>
    </message>
    <message>
        <source>Print method (for flatness report)</source>
        <translation>Способ печати (для отчета о плоскостности)</translation>
    </message>
    <message>
        <source>bitmap</source>
        <translation>растр</translation>
    </message>
    <message>
        <source>metafile</source>
        <translation>метафайл</translation>
    </message>
    <message>
        <source>COM Port</source>
        <translation>COM-порт</translation>
    </message>
    <message>
        <source>Baud rate</source>
        <translation>Скорость</translation>
    </message>
    <message>
        <source>Autodetect</source>
        <translation>Автоопределение</translation>
    </message>
    <message>
        <source>use COM-ports for communication</source>
        <translation>использовать COM-порты для связи</translation>
    </message>
    <message>
        <source>use USB-ports for communication</source>
        <translation>использовать USB-порты для связи</translation>
    </message>
    <message>
        <source>use folders for communication</source>
        <translation>использовать папки для связи</translation>
    </message>
    <message>
        <source>Select folder</source>
        <translation>Выбор папки</translation>
    </message>
    <message>
        <source>Select folder with data</source>
        <translation>Выбрать папку с данными</translation>
    </message>
    <message>
        <source>Select additional folder with data</source>
        <translation>Выбрать дополнительную папку с данными</translation>
    </message>
    <message>
        <source>Create an empty DB</source>
        <translation>Создать пустую БД</translation>
    </message>
    <message>
        <source>Copy DB</source>
        <translation>Копировать БД</translation>
    </message>
    <message>
        <source>New database created successfully!</source>
        <translation>Новая база данных успешно создана!</translation>
    </message>
    <message>
        <source>Active</source>
        <translation>Активный</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Добавить</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Choose</source>
        <translation>Выбрать</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Значение</translation>
    </message>
    <message>
        <source>Zero levels</source>
        <translation>Нулевые уровни</translation>
    </message>
    <message>
        <source>Coefficients 0</source>
        <translation>Коэффициенты 0</translation>
    </message>
    <message>
        <source>High limit, dB</source>
        <translation>Верхняя граница, дБ</translation>
    </message>
    <message>
        <source>Coefficient</source>
        <translation>Коэффициент</translation>
    </message>
    <message>
        <source>Coefficients 1</source>
        <translation>Коэффициенты 1</translation>
    </message>
    <message>
        <source>Frequency</source>
        <translation>Частота</translation>
    </message>
    <message>
        <source>Low frequency limits</source>
        <translation>Нижние границы частот</translation>
    </message>
    <message>
        <source>Backup folder</source>
        <translation>Папка резервных копий</translation>
    </message>
    <message>
        <source>Defect extent estimation criterion at the "FFT spectrum characteristic frequencies" report</source>
        <translation>Критерий оценки степени дефекта в отчете "Характерные частоты спектра БПФ"</translation>
    </message>
    <message>
        <source>modulation depth</source>
        <translation>глубина модуляции</translation>
    </message>
    <message>
        <source>offset</source>
        <translation>смещение</translation>
    </message>
    <message>
        <source>FFT -&gt; 1/3 Octave</source>
        <translation>БПФ -&gt; 1/3 октавы</translation>
    </message>
    <message>
        <source>The folder %1 you choose does not exists!<byte value="xd" />
Do you want create it?</source>
        <translation>Выбранная папка %1 не существует!<byte value="xd" />
Создать ее?</translation>
    </message>
    <message>
        <source>The folder %1 could not be created.</source>
        <translation>Не удалось создать папку %1.</translation>
    </message>
    <message>
        <source>Additional data and data folders must differ!</source>
        <translation>Папки основных и дополнительных данных должны различаться!</translation>
    </message>
    <message>
        <source>Selected folder does not contain program data</source>
        <translation>Выбранная папка не содержит данных программы</translation>
    </message>
    <message>
        <source>The database (%1) is not accessible!</source>
        <translation>База данных (%1) недоступна!</translation>
    </message>
    <message>
        <source>512K detected successfully</source>
        <translation>512K успешно обнаружен</translation>
    </message>
    <message>
        <source>512K not detected</source>
        <translation>512K не обнаружен</translation>
    </message>
    <message>
        <source>Settings could not be saved: %1</source>
        <translation>Не удалось сохранить настройки: %1</translation>
    </message>
    <message>
        <source>Create backup</source>
        <translation>Создавать резервную копию</translation>
    </message>
    <message>
        <source>in a different folder</source>
        <translation>в другой папке</translation>
    </message>
    <message>
        <source>for main measurements</source>
        <translation>для основных измерений</translation>
    </message>
    <message>
        <source>for additional measurements</source>
        <translation>для дополнительных измерений</translation>
    </message>
    <message>
        <source>Store</source>
        <translation>Хранить</translation>
    </message>
    <message>
        <source>Copy number</source>
        <translation>Число копий</translation>
    </message>
    <message>
        <source>overwrite last copy</source>
        <translation>перезаписывать последнюю копию</translation>
    </message>
    <message>
        <source>COM %1 device</source>
        <translation>Устройство COM %1</translation>
    </message>
    <message>
        <source>Vibration severity limits, mm/s (velocity RMS 10-1000 Hz)</source>
        <translation>Границы интенсивности вибрации, мм/с (СКЗ виброскорости 10-1000 Гц)</translation>
    </message>
    <message>
        <source>A/B</source>
        <translation>A/B</translation>
    </message>
    <message>
        <source>B/C</source>
        <translation>B/C</translation>
    </message>
    <message>
        <source>C/D</source>
        <translation>C/D</translation>
    </message>
    <message>
        <source>Class I</source>
        <translation>Класс I</translation>
    </message>
    <message>
        <source>Class II</source>
        <translation>Класс II</translation>
    </message>
    <message>
        <source>Class III</source>
        <translation>Класс III</translation>
    </message>
    <message>
        <source>Class IV</source>
        <translation>Класс IV</translation>
    </message>
    <message>
        <source>The vibration severity limits of class %1 must be numbers above 0 that rise: A/B &lt; B/C &lt; C/D.</source>
        <translation>Границы интенсивности вибрации класса %1 должны быть возрастающими числами больше 0: A/B &lt; B/C &lt; C/D.</translation>
    </message>
    <message>
        <source>A database folder, or the address of a database on a PostgreSQL server: postgresql://HOST/DATABASE?schema=NAME (the button picks folders)</source>
        <translation>Папка базы данных или адрес базы данных на сервере PostgreSQL: postgresql://СЕРВЕР/БАЗА?schema=ИМЯ (кнопка выбирает папки)</translation>
    </message>
</context>
<context>
    <name>SetupEditor</name>
    <message>
        <source>m/s^2</source>
        <translation>м/с^2</translation>
    </message>
    <message>
        <source>mm/s</source>
        <translation>мм/с</translation>
    </message>
    <message>
        <source>um</source>
        <translation>мкм</translation>
    </message>
    <message>
        <source>Analyzer</source>
        <translation>Анализатор</translation>
    </message>
    <message>
        <source>Enter</source>
        <translation>Вход</translation>
    </message>
    <message>
        <source>Band</source>
        <translation>Полоса</translation>
    </message>
    <message>
        <source>Averaging</source>
        <translation>Усреднение</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Запуск</translation>
    </message>
    <message>
        <source>APFR</source>
        <translation>АФЧХ</translation>
    </message>
    <message>
        <source>Bearing</source>
        <translation>Подшипник</translation>
    </message>
    <message>
        <source>Balancing</source>
        <translation>Балансировка</translation>
    </message>
    <message>
        <source>slide bearing</source>
        <translation>Подшипник скольжения</translation>
    </message>
    <message>
        <source>IR Termometer</source>
        <translation>ИК термометр</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Прибор</translation>
    </message>
    <message>
        <source>The probe sensitivity must be a number from 0 to %1.</source>
        <translation>Чувствительность датчика должна быть числом от 0 до %1.</translation>
    </message>
    <message>
        <source>Rectangle</source>
        <translation>Прямоугольное</translation>
    </message>
    <message>
        <source>Hanning</source>
        <translation>Хеннинга</translation>
    </message>
    <message>
        <source>Blackman-Harris</source>
        <translation>Блэкмана-Харриса</translation>
    </message>
    <message>
        <source>Weighting func</source>
        <translation>Весовая функция</translation>
    </message>
    <message>
        <source>Envelope carrier frequency</source>
        <translation>Несущая частота огибающей</translation>
    </message>
    <message>
        <source>Probe sensitivity</source>
        <translation>Чувствительность датчика</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Автомат</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Руководство</translation>
    </message>
    <message>
        <source>Amplifier params</source>
        <translation>Параметры усилителя</translation>
    </message>
    <message>
        <source>Amplifier</source>
        <translation>Усилитель</translation>
    </message>
    <message>
        <source>Vabration param</source>
        <translation>Параметр вибрации</translation>
    </message>
    <message>
        <source>probe UI</source>
        <translation>датчик УИ</translation>
    </message>
    <message>
        <source>Accelerometer</source>
        <translation>Акселерометр</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Разрешение</translation>
    </message>
    <message>
        <source>LPF cut-off freq</source>
        <translation>Частота среза ФНЧ</translation>
    </message>
    <message>
        <source>2 Hz</source>
        <translation>2 Гц</translation>
    </message>
    <message>
        <source>10 Hz</source>
        <translation>10 Гц</translation>
    </message>
    <message>
        <source>HPF cut-off freq</source>
        <translation>Частота среза ФВЧ</translation>
    </message>
    <message>
        <source>length of sampling</source>
        <translation>длина выборки</translation>
    </message>
    <message>
        <source>sample period</source>
        <translation>период дискретизации</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Выкл</translation>
    </message>
    <message>
        <source>Linear</source>
        <translation>Линейное</translation>
    </message>
    <message>
        <source>Exp</source>
        <translation>Эксп</translation>
    </message>
    <message>
        <source>Linear averaging</source>
        <translation>Линейное усреднение</translation>
    </message>
    <message>
        <source>Quantity</source>
        <translation>Количество</translation>
    </message>
    <message>
        <source>Frequency</source>
        <translation>Частота</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Время</translation>
    </message>
    <message>
        <source>external</source>
        <translation>внешний</translation>
    </message>
    <message>
        <source>internal</source>
        <translation>внутренний</translation>
    </message>
    <message>
        <source>Trigger</source>
        <translation>Синхронизация</translation>
    </message>
    <message>
        <source>Threshold %</source>
        <translation>Порог %</translation>
    </message>
    <message>
        <source>freerun</source>
        <translation>свободный</translation>
    </message>
    <message>
        <source>rise</source>
        <translation>фронт</translation>
    </message>
    <message>
        <source>fall</source>
        <translation>срез</translation>
    </message>
    <message>
        <source>start mode</source>
        <translation>режим запуска</translation>
    </message>
    <message>
        <source>Delay ms</source>
        <translation>Задержка мс</translation>
    </message>
    <message>
        <source>Phase</source>
        <translation>Фаза</translation>
    </message>
    <message>
        <source>tracking analysis</source>
        <translation>следящий анализ</translation>
    </message>
    <message>
        <source>Sync*K</source>
        <translation>Синхр*K</translation>
    </message>
    <message>
        <source>1/3 octave</source>
        <translation>1/3 октавы</translation>
    </message>
    <message>
        <source>1/6 octave</source>
        <translation>1/6 октавы</translation>
    </message>
    <message>
        <source>1/12 octave</source>
        <translation>1/12 октавы</translation>
    </message>
    <message>
        <source>step</source>
        <translation>шаг</translation>
    </message>
    <message>
        <source>acceleration</source>
        <translation>разгон</translation>
    </message>
    <message>
        <source>displacement</source>
        <translation>выбег</translation>
    </message>
    <message>
        <source>continuous</source>
        <translation>непрерывно</translation>
    </message>
    <message>
        <source>once</source>
        <translation>однократно</translation>
    </message>
    <message>
        <source>Frequency: from</source>
        <translation>Частота: от</translation>
    </message>
    <message>
        <source>to</source>
        <translation>до</translation>
    </message>
    <message>
        <source>Harmonic No</source>
        <translation>Номер гармоники</translation>
    </message>
    <message>
        <source>in 1</source>
        <translation>вх 1</translation>
    </message>
    <message>
        <source>in 2</source>
        <translation>вх 2</translation>
    </message>
    <message>
        <source>in 3</source>
        <translation>вх 3</translation>
    </message>
    <message>
        <source>off</source>
        <translation>выкл</translation>
    </message>
    <message>
        <source>Amplifier mode</source>
        <translation>Режим усилителя</translation>
    </message>
    <message>
        <source>Envelope carrier freq.</source>
        <translation>Несущая огибающей</translation>
    </message>
    <message>
        <source>kHz</source>
        <translation>кГц</translation>
    </message>
    <message>
        <source>Window type</source>
        <translation>Тип окна</translation>
    </message>
    <message>
        <source>Fmax(LPF)</source>
        <translation>Fmax(ФНЧ)</translation>
    </message>
    <message>
        <source>Fmin(HPF)</source>
        <translation>Fmin(ФВЧ)</translation>
    </message>
    <message>
        <source>Hz</source>
        <translation>Гц</translation>
    </message>
    <message>
        <source>linear time</source>
        <translation>линейное по времени</translation>
    </message>
    <message>
        <source>exponential time</source>
        <translation>экспоненциальное по времени</translation>
    </message>
    <message>
        <source>linear frequency</source>
        <translation>линейное по частоте</translation>
    </message>
    <message>
        <source>exponential frequency</source>
        <translation>экспоненциальное по частоте</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Комментарий</translation>
    </message>
    <message>
        <source>Inial level(dB)</source>
        <translation>Начальный уровень(дБ)</translation>
    </message>
    <message>
        <source>Shaft Diameter</source>
        <translation>Диаметр вала</translation>
    </message>
    <message>
        <source>Rotation freq(RPM)</source>
        <translation>Частота вращения(об/мин)</translation>
    </message>
    <message>
        <source>Points number</source>
        <translation>Число точек</translation>
    </message>
    <message>
        <source>Planes number</source>
        <translation>Число плоскостей</translation>
    </message>
    <message>
        <source>Unknown couplings</source>
        <translation>Неизвестные связи</translation>
    </message>
    <message>
        <source>Optimisations number</source>
        <translation>Число оптимизаций</translation>
    </message>
    <message>
        <source>Rotation freq</source>
        <translation>Частота вращения</translation>
    </message>
    <message>
        <source>Measurement mode</source>
        <translation>Режим измерения</translation>
    </message>
    <message>
        <source>Tear level</source>
        <translation>Уровень задира</translation>
    </message>
    <message>
        <source>Wear-off level</source>
        <translation>Уровень износа</translation>
    </message>
    <message>
        <source>Wear-off ind.level</source>
        <translation>Уровень индикации износа</translation>
    </message>
    <message>
        <source>Grip level</source>
        <translation>Уровень схватывания</translation>
    </message>
    <message>
        <source>Grip ind.level</source>
        <translation>Уровень индикации схватывания</translation>
    </message>
    <message>
        <source>Carrier freq</source>
        <translation>Несущая частота</translation>
    </message>
    <message>
        <source>Unit:</source>
        <translation>Единицы:</translation>
    </message>
    <message>
        <source>The database is read-only: the set-up of the template %1 cannot be stored.</source>
        <translation>База данных открыта только для чтения: настройку шаблона %1 сохранить нельзя.</translation>
    </message>
    <message>
        <source>The set-up of the template %1 could not be stored: its row is gone or the database cannot be changed.</source>
        <translation>Настройку шаблона %1 сохранить не удалось: его записи нет или базу данных нельзя изменить.</translation>
    </message>
    <message>
        <source>The set-up of the template %1 could not be stored: %2</source>
        <translation>Настройку шаблона %1 сохранить не удалось: %2</translation>
    </message>
    <message>
        <source>Previous values</source>
        <translation>Предыдущие значения</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Выбрать</translation>
    </message>
    <message>
        <source>The chosen bearing has no readable geometry.</source>
        <translation>Геометрию выбранного подшипника не удалось прочитать.</translation>
    </message>
    <message>
        <source>The bearing could not be read: %1</source>
        <translation>Подшипник не удалось прочитать: %1</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Каналы</translation>
    </message>
    <message>
        <source>Channel 1</source>
        <translation>Канал 1</translation>
    </message>
    <message>
        <source>Channel 2</source>
        <translation>Канал 2</translation>
    </message>
</context>
<context>
    <name>SheetLayout</name>
    <message>
        <source>Name:</source>
        <translation>Имя:</translation>
    </message>
    <message>
        <source>Path:</source>
        <translation>Путь:</translation>
    </message>
    <message>
        <source>Parameter</source>
        <translation>Параметр</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Значение</translation>
    </message>
</context>
<context>
    <name>SpreadsheetExport</name>
    <message>
        <source>Cannot save the workbook %1: %2</source>
        <translation>Не удалось сохранить книгу %1: %2</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>Не удается записать %1: %2</translation>
    </message>
    <message>
        <source>No folder is chosen for the workbooks.</source>
        <translation>Не выбрана папка для книг.</translation>
    </message>
    <message>
        <source>Cannot create the folder %1 for the workbooks.</source>
        <translation>Не удалось создать папку %1 для книг.</translation>
    </message>
    <message>
        <source>Cannot write into the folder %1: %2</source>
        <translation>Не удалось записать в папку %1: %2</translation>
    </message>
    <message>
        <source>Forming data. Wait...</source>
        <translation>Формирование данных. Подождите...</translation>
    </message>
    <message>
        <source>The measurement %1 could not be read; its sheet holds no values.</source>
        <translation>Измерение %1 не удалось прочитать; его лист не содержит значений.</translation>
    </message>
</context>
<context>
    <name>SqliteDb</name>
    <message>
        <source>The file %1 cannot be opened: %2</source>
        <translation>Файл %1 не удаётся открыть: %2</translation>
    </message>
    <message>
        <source>The file %1 is in use by another program; close it there and try again.</source>
        <translation>Файл %1 используется другой программой; закройте его там и повторите попытку.</translation>
    </message>
    <message>
        <source>The file %1 is damaged (%2); check and repair the database.</source>
        <translation>Файл %1 повреждён (%2); проверьте и восстановите базу данных.</translation>
    </message>
    <message>
        <source>The file %1 cannot be written: it is read-only.</source>
        <translation>Файл %1 не удаётся записать: он доступен только для чтения.</translation>
    </message>
    <message>
        <source>The disk is full while writing %1; free some space and try again.</source>
        <translation>Диск заполнен при записи %1; освободите место и повторите попытку.</translation>
    </message>
    <message>
        <source>The file %1 cannot be read or written (%2).</source>
        <translation>Файл %1 не удаётся прочитать или записать (%2).</translation>
    </message>
    <message>
        <source>Error in %1 while %2: %3</source>
        <translation>Ошибка в %1 при операции %2: %3</translation>
    </message>
</context>
<context>
    <name>StackView</name>
    <message>
        <source>Zoom</source>
        <translation>Масштаб</translation>
    </message>
    <message>
        <source>Rotation</source>
        <translation>Вращение</translation>
    </message>
    <message>
        <source>Elevation</source>
        <translation>Наклон</translation>
    </message>
    <message>
        <source>Vertical offset</source>
        <translation>Вертикальное смещение</translation>
    </message>
    <message>
        <source>Horizontal offset</source>
        <translation>Горизонтальное смещение</translation>
    </message>
    <message>
        <source>FFT stack view</source>
        <translation>Набор спектров БПФ</translation>
    </message>
    <message>
        <source>Parameter</source>
        <translation>Параметр</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>Увеличить</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>Уменьшить</translation>
    </message>
    <message>
        <source>View 100%</source>
        <translation>Показать 100%</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>Лог.</translation>
    </message>
    <message>
        <source>Show axises logarithmicallya</source>
        <translation>Логарифмические оси</translation>
    </message>
    <message>
        <source>X-Axis</source>
        <translation>Ось X</translation>
    </message>
    <message>
        <source>Y-Axis</source>
        <translation>Ось Y</translation>
    </message>
    <message>
        <source>Save picture</source>
        <translation>Сохранить рисунок</translation>
    </message>
    <message>
        <source>Pointer</source>
        <translation>Указатель</translation>
    </message>
    <message>
        <source>Cursor backword</source>
        <translation>Курсор назад</translation>
    </message>
    <message>
        <source>Cursor forward</source>
        <translation>Курсор вперёд</translation>
    </message>
    <message>
        <source>Forecast</source>
        <translation>Прогноз</translation>
    </message>
    <message>
        <source>Trend on sample</source>
        <translation>Тренд по выборке</translation>
    </message>
    <message>
        <source>Trend on cursor</source>
        <translation>Тренд по курсору</translation>
    </message>
    <message>
        <source>Left out (no lines or no maximum frequency): %1</source>
        <translation>Пропущены (нет линий или максимальной частоты): %1</translation>
    </message>
    <message>
        <source>Mark the FFT spectra to show as a trend.</source>
        <translation>Отметьте спектры БПФ, чтобы построить тренд.</translation>
    </message>
    <message>
        <source>None of the spectra has lines and a maximum frequency: no stack to show.</source>
        <translation>Ни у одного спектра нет линий и максимальной частоты: показывать нечего.</translation>
    </message>
    <message>
        <source>Measurements</source>
        <translation>Измерения</translation>
    </message>
    <message>
        <source>Amlitude</source>
        <translation>Амплитуда</translation>
    </message>
    <message>
        <source>Phase</source>
        <translation>Фаза</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Просмотр</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>Сохранить как</translation>
    </message>
    <message>
        <source>Pictures (*.bmp)</source>
        <translation>Рисунки (*.bmp)</translation>
    </message>
    <message>
        <source>Cannot write the picture %1: check the folder and the free space.</source>
        <translation>Не удалось записать рисунок %1: проверьте папку и свободное место.</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Печать</translation>
    </message>
    <message>
        <source>The printer could not be started.</source>
        <translation>Не удалось запустить печать.</translation>
    </message>
    <message>
        <source>Overall level %1 ... %2 Hz</source>
        <translation>Общий уровень %1 ... %2 Гц</translation>
    </message>
    <message>
        <source>Level at %1 Hz</source>
        <translation>Уровень на %1 Гц</translation>
    </message>
</context>
<context>
    <name>SubtreeCopier</name>
    <message>
        <source>There is a node with a same name! Doyou want to replace it?</source>
        <translation>Узел с таким именем уже существует! Заменить его?</translation>
    </message>
    <message>
        <source>copy</source>
        <translation>копирование</translation>
    </message>
    <message>
        <source>merge</source>
        <translation>слияние</translation>
    </message>
</context>
<context>
    <name>SummaryData</name>
    <message>
        <source>RMS(A)</source>
        <translation>СКЗ(A)</translation>
    </message>
    <message>
        <source>RMS(V)</source>
        <translation>СКЗ(V)</translation>
    </message>
    <message>
        <source>RMS(S)</source>
        <translation>СКЗ(S)</translation>
    </message>
    <message>
        <source>^(ampl)</source>
        <translation>^(амп.)</translation>
    </message>
    <message>
        <source>MAX Ampl</source>
        <translation>Макс. ампл.</translation>
    </message>
    <message>
        <source>MIN Ampl</source>
        <translation>Мин. ампл.</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>Режим</translation>
    </message>
    <message>
        <source>Points</source>
        <translation>Точек</translation>
    </message>
    <message>
        <source>Planes</source>
        <translation>Плоскостей</translation>
    </message>
    <message>
        <source>Unkn. Infl. Coefs.</source>
        <translation>Неизв. коэф. влияния</translation>
    </message>
    <message>
        <source>Optimiz.</source>
        <translation>Оптимиз.</translation>
    </message>
    <message>
        <source>Tachosensor angle</source>
        <translation>Угол таходатчика</translation>
    </message>
    <message>
        <source>Rotating frequency</source>
        <translation>Частота вращения</translation>
    </message>
    <message>
        <source>-</source>
        <translation>-</translation>
    </message>
    <message>
        <source>Fixed ref.</source>
        <translation>Опорн. точка</translation>
    </message>
    <message>
        <source>Dist</source>
        <translation>Расст.</translation>
    </message>
    <message>
        <source>Y data</source>
        <translation>Данные Y</translation>
    </message>
    <message>
        <source>X data</source>
        <translation>Данные X</translation>
    </message>
    <message>
        <source>Parameter</source>
        <translation>Параметр</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Значение</translation>
    </message>
    <message>
        <source>Unit</source>
        <translation>Ед. изм.</translation>
    </message>
    <message>
        <source>Pos. adjust.-Foot 1</source>
        <translation>Коррекция, опора 1</translation>
    </message>
    <message>
        <source>Pos. adjust.-Foot 2</source>
        <translation>Коррекция, опора 2</translation>
    </message>
    <message>
        <source>Peak-to-peak</source>
        <translation>Размах</translation>
    </message>
</context>
<context>
    <name>TZLBArchive</name>
    <message>
        <source>File (%1) is corrupt</source>
        <translation>Файл (%1) поврежден</translation>
    </message>
    <message>
        <source>The archive file appears to be corrupted</source>
        <translation>Файл архива, по-видимому, поврежден</translation>
    </message>
    <message>
        <source>Unable to read archive file list</source>
        <translation>Не удается прочитать список файлов архива</translation>
    </message>
    <message>
        <source>Unable to open file (%1)</source>
        <translation>Не удается открыть файл (%1)</translation>
    </message>
    <message>
        <source>Unable to write file (%1)</source>
        <translation>Не удается записать файл (%1)</translation>
    </message>
    <message>
        <source>No archive is currently open</source>
        <translation>Нет открытого архива</translation>
    </message>
    <message>
        <source>Archive file not found</source>
        <translation>Файл архива не найден</translation>
    </message>
    <message>
        <source>Extracting archive registry</source>
        <translation>Извлечение списка файлов архива</translation>
    </message>
    <message>
        <source>File already exists</source>
        <translation>Файл уже существует</translation>
    </message>
    <message>
        <source>Index out of bounds</source>
        <translation>Индекс вне допустимого диапазона</translation>
    </message>
    <message>
        <source>Unable to read file (%1)</source>
        <translation>Не удается прочитать файл (%1)</translation>
    </message>
    <message>
        <source>The name %1 cannot be stored in the archive</source>
        <translation>Имя %1 не может быть сохранено в архиве</translation>
    </message>
    <message>
        <source>%1 already exists in the archive</source>
        <translation>%1 уже есть в архиве</translation>
    </message>
    <message>
        <source>The archive cannot hold more than 4 GB (%1)</source>
        <translation>Архив не может быть больше 4 ГБ (%1)</translation>
    </message>
    <message>
        <source>Updating %1</source>
        <translation>Обновление %1</translation>
    </message>
    <message>
        <source>Writing archive registry</source>
        <translation>Запись списка файлов архива</translation>
    </message>
    <message>
        <source>The archive entry %1 would be written outside the destination folder</source>
        <translation>Элемент архива %1 был бы записан вне папки назначения</translation>
    </message>
    <message>
        <source>Unable to create destination path</source>
        <translation>Не удается создать папку назначения</translation>
    </message>
    <message>
        <source>Extracting %1</source>
        <translation>Извлечение %1</translation>
    </message>
    <message>
        <source>Testing %1</source>
        <translation>Проверка %1</translation>
    </message>
    <message>
        <source>Compression of %1 failed (zlib error %2)</source>
        <translation>Ошибка сжатия %1 (ошибка zlib %2)</translation>
    </message>
</context>
<context>
    <name>TableBatch</name>
    <message>
        <source>change</source>
        <translation>изменение</translation>
    </message>
</context>
<context>
    <name>TableFiles</name>
    <message>
        <source>The definition of table %1 is not valid.</source>
        <translation>Описание таблицы %1 недопустимо.</translation>
    </message>
    <message>
        <source>%1: the table password does not match.</source>
        <translation>%1: пароль таблицы не подходит.</translation>
    </message>
    <message>
        <source>%1: the stored definition differs from the program's.</source>
        <translation>%1: сохранённое описание отличается от описания программы.</translation>
    </message>
    <message>
        <source>The file %1 does not exist.</source>
        <translation>Файл %1 не существует.</translation>
    </message>
    <message>
        <source>%1: the tables or indexes differ from the definition.</source>
        <translation>%1: таблицы или индексы отличаются от описания.</translation>
    </message>
    <message>
        <source>The table %1 cannot be repaired: its password does not match.</source>
        <translation>Таблицу %1 невозможно восстановить: её пароль не подходит.</translation>
    </message>
    <message>
        <source>The table %1 cannot be repaired: its files are read-only.</source>
        <translation>Таблицу %1 невозможно восстановить: её файлы доступны только для чтения.</translation>
    </message>
    <message>
        <source>The file %1 cannot be copied.</source>
        <translation>Файл %1 не удаётся скопировать.</translation>
    </message>
    <message>
        <source>The file %1 cannot be replaced.</source>
        <translation>Файл %1 не удаётся заменить.</translation>
    </message>
    <message>
        <source>The table %1 cannot be optimised: its files are read-only.</source>
        <translation>Таблицу %1 невозможно упаковать: её файлы доступны только для чтения.</translation>
    </message>
    <message>
        <source>The file %1 cannot be deleted.</source>
        <translation>Файл %1 не удаётся удалить.</translation>
    </message>
</context>
<context>
    <name>TdmData</name>
    <message>
        <source>Unknown database version (%1)!</source>
        <translation>Неизвестная версия базы данных (%1)!</translation>
    </message>
    <message>
        <source>(Noname)</source>
        <translation>(Без имени)</translation>
    </message>
    <message>
        <source>[Unnamed picture]</source>
        <translation>[Рисунок без имени]</translation>
    </message>
    <message>
        <source>Error while opening table '%1'!<byte value="xd" />
%2</source>
        <translation>Ошибка при открытии таблицы '%1'!<byte value="xd" />
%2</translation>
    </message>
    <message>
        <source>Do you want to repair it and to try open again?</source>
        <translation>Восстановить её и попробовать открыть снова?</translation>
    </message>
    <message>
        <source>Freeing deleted records...</source>
        <translation>Освобождение удалённых записей...</translation>
    </message>
    <message>
        <source>Unable to create folder [%1]</source>
        <translation>Не удаётся создать папку [%1]</translation>
    </message>
    <message>
        <source>The file %1 cannot be copied to %2.</source>
        <translation>Файл %1 не удаётся скопировать в %2.</translation>
    </message>
    <message>
        <source>The file %1 cannot be written.</source>
        <translation>Файл %1 не удаётся записать.</translation>
    </message>
    <message>
        <source>Folder of the new database</source>
        <translation>Папка новой базы данных</translation>
    </message>
    <message>
        <source>This folder already contains data and</source>
        <translation>В этой папке уже есть данные, и</translation>
    </message>
    <message>
        <source>it will be deleted. Continue?</source>
        <translation>они будут удалены. Продолжить?</translation>
    </message>
    <message>
        <source>Error opening required program component: [%1]</source>
        <translation>Ошибка открытия необходимого компонента программы: [%1]</translation>
    </message>
    <message>
        <source>Error encountered while opening table (%1)!</source>
        <translation>Ошибка при открытии таблицы (%1)!</translation>
    </message>
    <message>
        <source>The database %1 is readonly.<byte value="xd" />
The process would be interrupted.</source>
        <translation>База данных %1 доступна только для чтения.<byte value="xd" />
Процесс будет прерван.</translation>
    </message>
    <message>
        <source>The database in folder %1 is of version 1.0. Its tables are in a format this program cannot read; upgrade it with the program it was made with, then open it here.</source>
        <translation>База данных в папке %1 имеет версию 1.0. Её таблицы записаны в формате, который эта программа не читает; обновите её программой, в которой она создана, и затем откройте здесь.</translation>
    </message>
    <message>
        <source>There is a database in folder %1 of version %2 or less!<byte value="xd" />
The database would not be accessible after upgrade in programs <byte value="xd" />
with a database of version less then %3.<byte value="xd" />
Are you sure to upgrade it?</source>
        <translation>В папке %1 находится база данных версии %2 или ниже!<byte value="xd" />
После обновления база данных будет недоступна в программах <byte value="xd" />
с базой данных версии ниже %3.<byte value="xd" />
Вы уверены, что хотите её обновить?</translation>
    </message>
    <message>
        <source>Do you want to backup the database before it will be uprgrading?</source>
        <translation>Сделать резервную копию базы данных перед обновлением?</translation>
    </message>
    <message>
        <source>Folder of the database backup</source>
        <translation>Папка резервной копии базы данных</translation>
    </message>
    <message>
        <source>The folder does not exists!<byte value="xd" />
Do you want to create it?</source>
        <translation>Папка не существует!<byte value="xd" />
Создать её?</translation>
    </message>
    <message>
        <source>Making database backup...</source>
        <translation>Создание резервной копии базы данных...</translation>
    </message>
    <message>
        <source>Transfering the data...</source>
        <translation>Перенос данных...</translation>
    </message>
    <message>
        <source>Deleting temporary files...</source>
        <translation>Удаление временных файлов...</translation>
    </message>
    <message>
        <source>Copying upgraded database files...</source>
        <translation>Копирование файлов обновлённой базы данных...</translation>
    </message>
    <message>
        <source>Deleting previous instance of database...</source>
        <translation>Удаление прежней версии базы данных...</translation>
    </message>
    <message>
        <source>Table '%1' was repaired:</source>
        <translation>Таблица '%1' восстановлена:</translation>
    </message>
</context>
<context>
    <name>TemplateTypeDialog</name>
    <message>
        <source>Template type</source>
        <translation>Тип шаблона</translation>
    </message>
    <message>
        <source>Record type</source>
        <translation>Тип записи</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Выбрать</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>TipDialog</name>
    <message>
        <source>Day tip</source>
        <translation>Совет дня</translation>
    </message>
    <message>
        <source>Do you now, that...</source>
        <translation>А знаете ли вы, что...</translation>
    </message>
    <message>
        <source>show at startup</source>
        <translation>показывать при запуске</translation>
    </message>
    <message>
        <source>&lt;&amp;Prior</source>
        <translation>&lt;&amp;Назад</translation>
    </message>
    <message>
        <source>&amp;Next&gt;</source>
        <translation>&amp;Далее&gt;</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Закрыть</translation>
    </message>
</context>
<context>
    <name>Tips</name>
    <message>
        <source>TIPCOUNT</source>
        <translation type="unfinished" />
    </message>
</context>
<context>
    <name>ToolWindow</name>
    <message>
        <source>Status line</source>
        <translation>Строка состояния</translation>
    </message>
    <message>
        <source>Main</source>
        <translation>Основная</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
</context>
<context>
    <name>TransferFolders</name>
    <message>
        <source>Source and destination are the same folder.<byte value="xd" />
Transfer can not be started.</source>
        <translation>Источник и приёмник - одна и та же папка.<byte value="xd" />
Перенос не может быть начат.</translation>
    </message>
    <message>
        <source>Source DB is corrupted or empty.<byte value="xd" />
Transfer can not be started.</source>
        <translation>БД источника повреждена или пуста.<byte value="xd" />
Перенос не может быть начат.</translation>
    </message>
    <message>
        <source>Destination DB is corrupted.<byte value="xd" />
Transfer can not be started.</source>
        <translation>БД приёмника повреждена.<byte value="xd" />
Перенос не может быть начат.</translation>
    </message>
    <message>
        <source>The destination folder %1 cannot be written.<byte value="xd" />
Transfer can not be started.</source>
        <translation>В папку приёмника %1 нельзя записать.<byte value="xd" />
Перенос не может быть начат.</translation>
    </message>
    <message>
        <source>Destination DB is empty.<byte value="xd" />
Do you want it would be created?</source>
        <translation>БД приёмника пуста.<byte value="xd" />
Создать её?</translation>
    </message>
    <message>
        <source>The database could not be created in %1.</source>
        <translation>Не удалось создать базу данных в %1.</translation>
    </message>
    <message>
        <source>Backing up DB files</source>
        <translation>Резервное копирование файлов БД</translation>
    </message>
    <message>
        <source>Error happened while backing up.<byte value="xd" />
Recommended you interrupt transfer.<byte value="xd" />
Are you agreed?</source>
        <translation>Ошибка при резервном копировании.<byte value="xd" />
Рекомендуется прервать перенос.<byte value="xd" />
Согласны?</translation>
    </message>
    <message>
        <source>The tables of %1 could not be opened.</source>
        <translation>Не удалось открыть таблицы %1.</translation>
    </message>
    <message>
        <source>Data transfer</source>
        <translation>Перенос данных</translation>
    </message>
    <message>
        <source>The transfer process was interrupted by user.</source>
        <translation>Процесс переноса прерван пользователем.</translation>
    </message>
    <message>
        <source>Restoring DB files backup</source>
        <translation>Восстановление файлов БД из резервной копии</translation>
    </message>
    <message>
        <source>The backup of the destination is kept in %1.</source>
        <translation>Резервная копия приёмника сохранена в %1.</translation>
    </message>
    <message>
        <source>Error happened while transfering data.<byte value="xd" />
Transfer canceled.<byte value="xd" />
</source>
        <translation>Ошибка при переносе данных.<byte value="xd" />
Перенос отменён.<byte value="xd" />
</translation>
    </message>
    <message>
        <source>Transfer can not be started.</source>
        <translation>Перенос не может быть начат.</translation>
    </message>
    <message>
        <source>The folder %1 holds a database this program cannot read (version "%2"): its Config table is damaged or of an unknown version.<byte value="xd" />
Transfer can not be started; choose another destination or check the database.</source>
        <translation>В папке %1 находится база данных, которую программа не может прочитать (версия «%2»): её таблица Config повреждена или неизвестной версии.<byte value="xd" />
Перенос не может быть начат; выберите другую папку назначения или проверьте базу данных.</translation>
    </message>
    <message>
        <source>transfer</source>
        <translation>перенос</translation>
    </message>
    <message>
        <source>Data transfer is successfully finished.</source>
        <translation>Перенос данных успешно завершён.</translation>
    </message>
</context>
<context>
    <name>TransferWindow</name>
    <message>
        <source>The transfer process was paused by user.<byte value="xd" />
Do you want to interrupt transfer process?</source>
        <translation>Процесс переноса приостановлен пользователем.<byte value="xd" />
Прервать перенос?</translation>
    </message>
    <message>
        <source>healthy</source>
        <translation>исправна</translation>
    </message>
    <message>
        <source>corrupted</source>
        <translation>повреждена</translation>
    </message>
    <message>
        <source>empty</source>
        <translation>пусто</translation>
    </message>
    <message>
        <source>Data transfer</source>
        <translation>Перенос данных</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>Источник</translation>
    </message>
    <message>
        <source>Destination</source>
        <translation>Приёмник</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Данные</translation>
    </message>
    <message>
        <source>all data</source>
        <translation>все данные</translation>
    </message>
    <message>
        <source>1st level</source>
        <translation>1-й уровень</translation>
    </message>
    <message>
        <source>2nd level</source>
        <translation>2-й уровень</translation>
    </message>
    <message>
        <source>routes</source>
        <translation>маршруты</translation>
    </message>
    <message>
        <source>points</source>
        <translation>точки</translation>
    </message>
    <message>
        <source>measurements</source>
        <translation>измерения</translation>
    </message>
    <message>
        <source>replace</source>
        <translation>заменять</translation>
    </message>
    <message>
        <source>rename</source>
        <translation>переименовывать</translation>
    </message>
    <message>
        <source>not deleted</source>
        <translation>не удалённые</translation>
    </message>
    <message>
        <source>deleted</source>
        <translation>удалённые</translation>
    </message>
    <message>
        <source>Masks</source>
        <translation>Маски</translation>
    </message>
    <message>
        <source>used</source>
        <translation>используемые</translation>
    </message>
    <message>
        <source>links</source>
        <translation>связи</translation>
    </message>
    <message>
        <source>unused</source>
        <translation>неиспользуемые</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>report settings</source>
        <translation>настройки отчётов</translation>
    </message>
    <message>
        <source>semaphores</source>
        <translation>семафоры</translation>
    </message>
    <message>
        <source>mnemonic</source>
        <translation>мнемосхемы</translation>
    </message>
    <message>
        <source>Transfer</source>
        <translation>Перенести</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Version:%1</source>
        <translation>Версия:%1</translation>
    </message>
    <message>
        <source>Status: %1</source>
        <translation>Состояние: %1</translation>
    </message>
    <message>
        <source>unreadable</source>
        <translation>нечитаемая</translation>
    </message>
</context>
<context>
    <name>TreeNodes</name>
    <message>
        <source>Untitled plant</source>
        <translation>Новое предприятие</translation>
    </message>
    <message>
        <source>Untitled workshop</source>
        <translation>Новый цех</translation>
    </message>
    <message>
        <source>Untitled route</source>
        <translation>Новый маршрут</translation>
    </message>
    <message>
        <source>Untitled point</source>
        <translation>Новая точка</translation>
    </message>
    <message>
        <source>Untitled measurement</source>
        <translation>Новое измерение</translation>
    </message>
    <message>
        <source>Measurements cannot be added as tree nodes.</source>
        <translation>Измерения нельзя добавлять как узлы дерева.</translation>
    </message>
    <message>
        <source>The parent node %1 does not exist.</source>
        <translation>Родительский узел %1 не существует.</translation>
    </message>
    <message>
        <source>The node %1 does not exist.</source>
        <translation>Узел %1 не существует.</translation>
    </message>
    <message>
        <source>Templates can only be added to an existing point.</source>
        <translation>Шаблоны можно добавлять только к существующей точке.</translation>
    </message>
</context>
<context>
    <name>TreeReader</name>
    <message>
        <source>The table %1 is not open.</source>
        <translation>Таблица %1 не открыта.</translation>
    </message>
    <message>
        <source>There is no tree level %1.</source>
        <translation>Уровня дерева %1 не существует.</translation>
    </message>
</context>
<context>
    <name>TrendSource</name>
    <message>
        <source>The chosen nodes aren`t sorted by date and time!
Do you want to sort it for trend?</source>
        <translation>Выбранные узлы не отсортированы по дате и времени!
Отсортировать их для тренда?</translation>
    </message>
    <message>
        <source>Forming data [</source>
        <translation>Формирование данных [</translation>
    </message>
    <message>
        <source>]...</source>
        <translation>]...</translation>
    </message>
    <message>
        <source>%1 - %2 spectra</source>
        <translation>%1 - спектров: %2</translation>
    </message>
    <message>
        <source>The chosen nodes hold spectra of several points or kinds. Which of them make the trend?</source>
        <translation>Выбранные узлы содержат спектры нескольких точек или видов. Какие из них составят тренд?</translation>
    </message>
</context>
<context>
    <name>UnfinishedOperation</name>
    <message>
        <source>The folder %1 does not exist.</source>
        <translation>Папка %1 не существует.</translation>
    </message>
    <message>
        <source>The database in %1 cannot be changed: the file %2 cannot be written.</source>
        <translation>Базу данных в %1 нельзя изменить: файл %2 не может быть записан.</translation>
    </message>
    <message>
        <source>The file %1 cannot be written: %2</source>
        <translation>Файл %1 не может быть записан: %2</translation>
    </message>
    <message>
        <source>The folder %1 cannot be made.</source>
        <translation>Папку %1 нельзя создать.</translation>
    </message>
    <message>
        <source>The file %1 cannot be moved aside.</source>
        <translation>Файл %1 нельзя переместить.</translation>
    </message>
    <message>
        <source>Another program is changing the database in %1 (%2); try again when it has finished.</source>
        <translation>Другая программа изменяет базу данных в %1 (%2); повторите, когда она закончит.</translation>
    </message>
    <message>
        <source>%1 in %2 did not finish and could not be undone: %3 Check the database (db check).</source>
        <translation>%1 в %2 не завершилось и не может быть отменено: %3 Проверьте базу данных (db check).</translation>
    </message>
    <message>
        <source>%1 in %2 did not finish (its program stopped); the database was put back as it was before it. Run the %3 again.</source>
        <translation>%1 в %2 не завершилось (программа остановилась); база данных возвращена в прежнее состояние. Выполните %3 ещё раз.</translation>
    </message>
    <message>
        <source>Files of a server database cannot be replaced.</source>
        <translation>Файлы базы данных на сервере нельзя заменить.</translation>
    </message>
    <message>
        <source>The %1 in %2 failed; nothing of it was saved.</source>
        <translation>Операция «%1» в %2 завершилась ошибкой; ничего из неё не сохранено.</translation>
    </message>
</context>
<context>
    <name>VibrationSeverity</name>
    <message>
        <source>%1 (class %2, %3 mm/s)</source>
        <translation>%1 (класс %2, %3 мм/с)</translation>
    </message>
</context>
<context>
    <name>WaitWindow</name>
    <message>
        <source>Stop</source>
        <translation>Стоп</translation>
    </message>
</context>
<context>
    <name>XlsxWorkbook</name>
    <message>
        <source>Cannot start the workbook %1: out of memory.</source>
        <translation>Не удалось начать книгу %1: недостаточно памяти.</translation>
    </message>
    <message>
        <source>Cannot write cell %1 of sheet "%2" in %3: %4</source>
        <translation>Не удалось записать ячейку %1 листа "%2" в %3: %4</translation>
    </message>
    <message>
        <source>Cannot write the workbook %1: %2</source>
        <translation>Не удалось записать книгу %1: %2</translation>
    </message>
    <message>
        <source>Cannot add the sheet "%1" to %2: the name is not allowed or no temporary file could be made (every sheet keeps one open until the workbook is written; with very many measurements choose a workbook for each point).</source>
        <translation>Не удалось добавить лист "%1" в %2: имя недопустимо или не удалось создать временный файл (каждый лист держит его открытым до записи книги; при очень большом числе измерений выберите отдельную книгу для каждой точки).</translation>
    </message>
</context>
</TS>
